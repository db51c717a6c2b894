//! The symbols through which rustc finds the macro in the built library.

mod support;

use std::path::PathBuf;
use std::process::Command;

/// The proc-macro library that cargo built for the good fixture.
fn built_library() -> PathBuf {
    let out = support::run_ok(support::cargo("good", &["build", "--quiet", "--message-format=json"]));
    let mut libraries = Vec::new();
    for line in support::text(&out.stdout).lines() {
        let message = support::json::parse(line).expect("cargo prints JSON");
        let target = message.get("target");
        if target.and_then(|t| t.get("name")).and_then(|n| n.as_str()) != Some("quarvel_macros") {
            continue;
        }
        let files = message.get("filenames").and_then(|f| f.as_array()).unwrap_or_default();
        libraries.extend(files.iter().filter_map(|f| f.as_str()).filter(|f| f.ends_with(".so")).map(PathBuf::from));
    }
    assert_eq!(libraries.len(), 1, "one built proc-macro library: {libraries:?}");
    libraries.pop().unwrap()
}

fn hex16(text: &str) -> Option<&str> {
    (text.len() == 16 && text.bytes().all(|b| b.is_ascii_hexdigit() && !b.is_ascii_uppercase())).then_some(text)
}

#[test]
fn registration_table_and_metadata_share_the_crate_id() {
    let library = built_library();
    let out = Command::new("nm").args(["-D", "--defined-only"]).arg(&library).output().expect("running nm");
    assert!(out.status.success(), "nm failed: {}", support::text(&out.stderr));
    let symbols = support::text(&out.stdout);
    let names: Vec<&str> = symbols.lines().filter_map(|l| l.split_whitespace().last()).collect();

    let decls: Vec<&str> = names
        .iter()
        .filter_map(|n| n.strip_prefix("__rustc_proc_macro_decls_")?.strip_suffix("__"))
        .collect();
    let metadata: Vec<&str> = names.iter().filter_map(|n| n.strip_prefix("rust_metadata_quarvel_macros_")).collect();
    assert_eq!(decls.len(), 1, "one registration table in {}:\n{symbols}", library.display());
    assert_eq!(metadata.len(), 1, "one metadata symbol in {}:\n{symbols}", library.display());
    let id = hex16(decls[0]).unwrap_or_else(|| panic!("crate id {:?} is 16 lower-case hex digits", decls[0]));
    assert_eq!(metadata[0], id, "both symbols carry the same crate id");
}
