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

#[test]
fn bad_statements_are_reported() {
    support::assert_errors("item_statements", &["src/lib.rs"]);
}
