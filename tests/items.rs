//! Messages for a bad item, as rustc reports them.

mod support;

#[test]
fn bad_items_are_reported_at_the_offending_token() {
    support::assert_errors("item_errors", &["src/lib.rs"]);
}

// Needs the parameter and statement grammar in the core; until then the
// signature and body are read as token runs and these faults pass through.
#[test]
#[ignore = "parameter and statement grammar not landed yet"]
fn bad_parameters_and_statements_are_reported() {
    support::assert_errors("item_errors_pending", &["src/lib.rs"]);
}
