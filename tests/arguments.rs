//! Messages for a bad argument, as rustc reports them.

mod support;

#[test]
fn bad_arguments_are_reported_at_the_offending_token() {
    support::assert_errors("arg_errors", &["src/lib.rs"]);
}

#[test]
fn every_reserved_word_is_rejected() {
    support::assert_errors("arg_keywords", &["src/lib.rs"]);
}

#[test]
fn arguments_inside_invisible_groups() {
    support::assert_errors("arg_groups", &["src/lib.rs"]);
}
