//! The deepest inputs that rustc hands the attribute expand without crashing
//! the compiler. The crates are generated into target/, as they are large.

mod support;

/// Builds a generated crate; returns whether the build succeeded, and cargo's stderr.
fn build_generated(name: &str, source: &str) -> (bool, String) {
    let dir = support::generated_crate(name, source);
    let out = support::run(support::cargo_in(&dir, &["build", "--quiet"]));
    (out.status.success(), support::text(&out.stderr))
}

fn nested(open: &str, middle: &str, close: &str, depth: usize) -> String {
    format!("{}{middle}{}", open.repeat(depth), close.repeat(depth))
}

fn assert_expands(name: &str, body: &str) {
    let source = format!(
        "#![allow(unused_parens, unused_braces, dead_code)]\n\
         macro_rules! swallow {{ ($($t:tt)*) => {{ 0 }} }}\n\
         #[quarvel_macros::corresponds(native_fn)]\n\
         pub fn deep() -> i32 {{ {body} }}\n\
         pub fn caller() -> i32 {{ deep() }}\n"
    );
    let (ok, stderr) = build_generated(name, &source);
    assert!(!stderr.contains("proc macro panicked"), "{name}: the macro panicked:\n{stderr}");
    assert!(ok, "{name}: the build failed:\n{}", stderr.chars().take(4000).collect::<String>());
}

#[test]
fn ten_thousand_deep_token_trees_in_a_macro_call() {
    assert_expands("deep_macro_call", &format!("swallow!{}", nested("(", "", ")", 10_000)));
}

// rustc 1.95 itself overflows its stack near 1,200 nested parentheses and
// 780 nested blocks; just below that it compiles them, and so must we.
#[test]
fn the_deepest_parentheses_rustc_parses() {
    assert_expands("deep_parens", &nested("(", "1", ")", 1_100));
}

#[test]
fn the_deepest_blocks_rustc_parses() {
    assert_expands("deep_blocks", &nested("{ ", "1", " }", 720));
}
