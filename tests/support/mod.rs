//! Building and running the fixture crates under tests/fixtures.
//!
//! All fixtures share one target directory, so the macro crate is compiled
//! once and every later build only compiles the fixture itself.

#![allow(dead_code)] // each test file uses its own part of this module

use std::path::{Path, PathBuf};
use std::process::{Command, Output};

pub mod json;

pub fn repo_root() -> PathBuf {
    PathBuf::from(env!("CARGO_MANIFEST_DIR"))
}

pub fn target_dir() -> PathBuf {
    repo_root().join("target").join("fixtures")
}

pub fn fixture_dir(name: &str) -> PathBuf {
    repo_root().join("tests").join("fixtures").join(name)
}

/// A cargo command in the fixture's directory, on the shared target dir.
pub fn cargo(fixture: &str, args: &[&str]) -> Command {
    cargo_in(&fixture_dir(fixture), args)
}

/// A cargo command in `dir`, on the shared target dir.
pub fn cargo_in(dir: &Path, args: &[&str]) -> Command {
    let cargo = std::env::var_os("CARGO").unwrap_or_else(|| "cargo".into());
    let mut cmd = Command::new(cargo);
    cmd.args(args)
        .current_dir(dir)
        .env("CARGO_TARGET_DIR", target_dir())
        .env("CARGO_TERM_COLOR", "never")
        .env_remove("RUSTC_WORKSPACE_WRAPPER");
    cmd
}

/// Writes a crate under target/generated whose lib.rs is `source` and that
/// depends on the macro; for inputs too large or too odd to commit.
pub fn generated_crate(name: &str, source: &str) -> PathBuf {
    let dir = repo_root().join("target").join("generated").join(name);
    std::fs::create_dir_all(dir.join("src")).expect("creating the crate directory");
    let manifest = format!(
        "[package]\nname = \"qv_generated_{name}\"\nversion = \"0.0.0\"\nedition = \"2021\"\npublish = false\n\n\
         [dependencies]\nquarvel_macros = {{ path = {:?} }}\n\n[workspace]\n",
        repo_root().display().to_string()
    );
    std::fs::write(dir.join("Cargo.toml"), manifest).expect("writing Cargo.toml");
    std::fs::write(dir.join("src/lib.rs"), source).expect("writing lib.rs");
    dir
}

pub fn run(mut cmd: Command) -> Output {
    cmd.output().unwrap_or_else(|e| panic!("running {cmd:?}: {e}"))
}

pub fn text(bytes: &[u8]) -> String {
    String::from_utf8_lossy(bytes).into_owned()
}

/// Runs the command and fails the test with its output unless it succeeds.
pub fn run_ok(cmd: Command) -> Output {
    let shown = format!("{cmd:?}");
    let out = run(cmd);
    assert!(
        out.status.success(),
        "{shown} failed\n--- stdout\n{}\n--- stderr\n{}",
        text(&out.stdout),
        text(&out.stderr)
    );
    out
}

/// One error as rustc reports it: file relative to the fixture, the first
/// and one-past-last line:column of its primary span (one-based, counted in
/// characters) and the message.
#[derive(Debug, Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Diagnostic {
    pub file: String,
    pub line: usize,
    pub column: usize,
    pub end_line: usize,
    pub end_column: usize,
    pub message: String,
}

/// Builds the fixture and returns the errors that rustc reports, in the
/// order of their position. Warnings are left out.
pub fn build_errors(fixture: &str) -> Vec<Diagnostic> {
    let out = run(cargo(fixture, &["build", "--quiet", "--message-format=json"]));
    let mut errors = Vec::new();
    for line in text(&out.stdout).lines() {
        let value = json::parse(line).unwrap_or_else(|| panic!("cargo printed a line that is no JSON: {line}"));
        if value.get("reason").and_then(json::Value::as_str) != Some("compiler-message") {
            continue;
        }
        let Some(message) = value.get("message") else { continue };
        if message.get("level").and_then(json::Value::as_str) != Some("error") {
            continue;
        }
        errors.push(diagnostic(message));
    }
    errors.sort();
    errors
}

fn diagnostic(message: &json::Value) -> Diagnostic {
    let text = message.get("message").and_then(json::Value::as_str).unwrap_or_default().to_string();
    let spans = message.get("spans").and_then(json::Value::as_array).unwrap_or_default();
    let primary = spans.iter().find(|s| s.get("is_primary") == Some(&json::Value::Bool(true)));
    let Some(span) = primary else {
        return Diagnostic { file: String::new(), line: 0, column: 0, end_line: 0, end_column: 0, message: text };
    };
    let num = |key: &str| span.get(key).and_then(json::Value::as_usize).unwrap_or_default();
    Diagnostic {
        file: span.get("file_name").and_then(json::Value::as_str).unwrap_or_default().to_string(),
        line: num("line_start"),
        column: num("column_start"),
        end_line: num("line_end"),
        end_column: num("column_end"),
        message: text,
    }
}

/// The errors that a fixture source announces. A comment line
///
/// ```text
///     #[corresponds("s")] fn f() {}
/// //~               ^^^ expected identifier
/// ```
///
/// expects an error on the nearest code line above it whose span covers the
/// carets, with that message. A message that ends in `...` only has to begin
/// the reported one, and only the first caret's column is checked (used for
/// rustc's own errors, whose wording and extent are not ours).
pub fn expected_errors(fixture: &str, file: &str) -> Vec<Diagnostic> {
    let path = fixture_dir(fixture).join(file);
    let source = std::fs::read_to_string(&path).unwrap_or_else(|e| panic!("reading {}: {e}", path.display()));
    let mut expected = Vec::new();
    let mut code_line = 0;
    for (index, line) in source.lines().enumerate() {
        if !line.trim_start().starts_with("//~") {
            code_line = index + 1;
            continue;
        }
        let caret = line.find('^').unwrap_or_else(|| panic!("{file}:{}: annotation without a caret", index + 1));
        assert!(code_line > 0, "{file}:{}: annotation before any code", index + 1);
        let width = line[caret..].chars().take_while(|&c| c == '^').count();
        let column = line[..caret].chars().count() + 1;
        expected.push(Diagnostic {
            file: file.to_string(),
            line: code_line,
            column,
            end_line: code_line,
            end_column: column + width,
            message: line[caret + width..].trim().to_string(),
        });
    }
    expected.sort();
    expected
}

/// Checks that the reported errors are exactly the announced ones.
pub fn assert_errors(fixture: &str, files: &[&str]) {
    let mut expected: Vec<Diagnostic> = files.iter().flat_map(|f| expected_errors(fixture, f)).collect();
    expected.sort();
    assert!(!expected.is_empty(), "fixture {fixture} announces no errors");
    let reported = build_errors(fixture);
    let mut unmatched: Vec<&Diagnostic> = reported.iter().collect();
    let mut missing = Vec::new();
    for want in &expected {
        let found = unmatched.iter().position(|got| matches(want, got));
        match found {
            Some(at) => {
                unmatched.remove(at);
            }
            None => missing.push(want),
        }
    }
    let show = |list: &[&Diagnostic]| {
        list.iter()
            .map(|d| format!("  {}:{}:{}-{}:{}: {}\n", d.file, d.line, d.column, d.end_line, d.end_column, d.message))
            .collect::<String>()
    };
    assert!(
        missing.is_empty() && unmatched.is_empty(),
        "fixture {fixture}:\nexpected but not reported:\n{}reported but not expected:\n{}",
        show(&missing),
        show(&unmatched)
    );
}

fn matches(want: &Diagnostic, got: &Diagnostic) -> bool {
    let same_file = Path::new(&got.file).ends_with(&want.file);
    let same_start = same_file && want.line == got.line && want.column == got.column;
    match want.message.strip_suffix("...") {
        Some(prefix) => same_start && got.message.starts_with(prefix),
        None => {
            same_start
                && want.end_line == got.end_line
                && want.end_column == got.end_column
                && want.message == got.message
        }
    }
}
