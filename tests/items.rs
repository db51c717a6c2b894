//! Messages for a bad item, as rustc reports them.

mod support;

#[test]
fn bad_items_are_reported_at_the_offending_token() {
    support::assert_errors("item_errors", &["src/lib.rs"]);
}

#[test]
fn bad_parameters_are_reported() {
    support::assert_errors("item_parameters", &["src/lib.rs"]);
}

// Needs the statement grammar in the core; until then the body is read as a
// token run and a missing `;` passes through.
#[test]
#[ignore = "statement grammar not landed yet"]
fn bad_statements_are_reported() {
    support::assert_errors("item_statements", &["src/lib.rs"]);
}
