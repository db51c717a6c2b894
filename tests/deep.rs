//! The deepest inputs that rustc hands the attribute expand without crashing
//! the compiler. The crates are generated into target/, as they are large.

mod support;

use std::path::PathBuf;

/// Writes a crate whose lib.rs is `source` and builds it on the shared
/// target dir; returns whether the build succeeded, and cargo's stderr.
fn build_generated(name: &str, source: &str) -> (bool, String) {
    let dir: PathBuf = support::repo_root().join("target").join("generated").join(name);
    std::fs::create_dir_all(dir.join("src")).expect("creating the crate directory");
    let manifest = format!(
        "[package]\nname = \"qv_generated_{name}\"\nversion = \"0.0.0\"\nedition = \"2021\"\npublish = false\n\n\
         [dependencies]\nquarvel_macros = {{ path = {:?} }}\n\n[workspace]\n",
        support::repo_root().display().to_string()
    );
    std::fs::write(dir.join("Cargo.toml"), manifest).expect("writing Cargo.toml");
    std::fs::write(dir.join("src/lib.rs"), source).expect("writing lib.rs");
    let cargo = std::env::var_os("CARGO").unwrap_or_else(|| "cargo".into());
    let mut cmd = std::process::Command::new(cargo);
    cmd.args(["build", "--quiet"])
        .current_dir(&dir)
        .env("CARGO_TARGET_DIR", support::target_dir())
        .env("CARGO_TERM_COLOR", "never")
        .env_remove("RUSTC_WORKSPACE_WRAPPER");
    let out = support::run(cmd);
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

#[test]
fn eight_hundred_deep_parentheses() {
    assert_expands("deep_parens", &nested("(", "1", ")", 800));
}

#[test]
fn five_hundred_deep_blocks() {
    assert_expands("deep_blocks", &nested("{ ", "1", " }", 500));
}
