//! A crate that uses `corresponds` well: it builds, runs, and its
//! documentation links the manual pages and is found under the native names.

mod support;

use std::fs;
use std::path::PathBuf;
use std::sync::OnceLock;

const FIXTURE: &str = "qv_fixture_good";

// (function's page, native name, the link's path as rustdoc writes it)
const LINKS: &[(&str, &str, &str)] = &[
    ("fn.make_widget.html", "widget_new", "widget_new"),
    ("struct.Widget.html", "widget_size", "widget_size"),
    ("struct.Widget.html", "widget_grow", "widget_grow"),
    ("struct.Widget.html", "widget_free", "widget_free"),
    ("fn.largest.html", "widget_max", "widget_max"),
    ("fn.first.html", "widget_first", "widget_first"),
    ("fn.matches.html", "r#match", "r#match"),
    // rustdoc percent-encodes the link; the text stays as written.
    ("fn.groesse.html", "größe", "gr%C3%B6%C3%9Fe"),
    ("fn.quiet.html", "widget_quiet", "widget_quiet"),
];

// (native name, the item it is an alias of)
const ALIASES: &[(&str, &str)] = &[
    ("widget_new", "make_widget"),
    ("widget_size", "size"),
    ("widget_grow", "grow"),
    ("widget_free", "free"),
    ("widget_max", "largest"),
    ("widget_first", "first"),
    ("r#match", "matches"),
    ("größe", "groesse"),
    ("widget_quiet", "quiet"),
];

fn doc_dir() -> &'static PathBuf {
    static DOCS: OnceLock<PathBuf> = OnceLock::new();
    DOCS.get_or_init(|| {
        // rustdoc merges a new search index into the old one and leaves empty
        // rows behind, so start from no documentation at all.
        support::run_ok(support::cargo("good", &["clean", "--quiet", "--doc"]));
        support::run_ok(support::cargo("good", &["doc", "--quiet", "--no-deps"]));
        support::target_dir().join("doc")
    })
}

fn page(name: &str) -> String {
    let path = doc_dir().join(FIXTURE).join(name);
    fs::read_to_string(&path).unwrap_or_else(|e| panic!("reading {}: {e}", path.display()))
}

#[test]
fn builds_and_runs() {
    let out = support::run_ok(support::cargo("good", &["run", "--quiet"]));
    assert_eq!(
        support::text(&out.stdout),
        "size 42\ngrown 45\nfreed 45\nlargest Some(9)\nfirst a\nmatches true\ngroesse größe\nquiet 7\n"
    );
}

#[test]
fn documentation_links_the_manual_page() {
    for &(file, native, link) in LINKS {
        let html = page(file);
        let sentence = format!(
            "This corresponds to <a href=\"https://www.quarvel.org/docs/manmaster/man3/{link}.html\"><code>{native}</code></a>."
        );
        assert!(html.contains(&sentence), "{file} lacks {sentence}");
    }
}

#[test]
fn documentation_keeps_the_doc_comment_first() {
    let html = page("fn.make_widget.html");
    let comment = html.find("Makes a widget of twice the size.").expect("the doc comment is on the page");
    let added = html.find("This corresponds to").expect("the added line is on the page");
    assert!(comment < added, "the doc comment comes before the added line");
    // The empty line between them makes the added line its own paragraph.
    assert!(html[comment..added].contains("</p>"), "the added line is a paragraph of its own");
}

/// The search index on this rustdoc (freshly written): `search.index/name/*.js`
/// lists every name once, sorted, each prefixed by its length as a letter
/// (`0` for an empty row); the alias table lists, for each name that is an
/// alias, in name order, the row of the item it stands for.
#[test]
fn search_index_finds_the_native_names() {
    let index = doc_dir().join("search.index");
    let names = decode_names(&read_only_js(&index.join("name")));
    let aliases = decode_names(&read_only_js(&index.join("alias")));
    let row = |name: &str| {
        names.iter().position(|n| n == name).unwrap_or_else(|| panic!("{name} is not in the search index"))
    };
    let mut by_alias_row: Vec<(usize, usize)> = ALIASES.iter().map(|&(alias, item)| (row(alias), row(item))).collect();
    by_alias_row.sort();
    let targets: Vec<String> = by_alias_row.iter().map(|&(_, item)| item.to_string()).collect();
    assert_eq!(aliases, targets, "alias table (names: {names:?})");
}

fn read_only_js(dir: &std::path::Path) -> String {
    let files: Vec<_> = fs::read_dir(dir)
        .unwrap_or_else(|e| panic!("reading {}: {e}", dir.display()))
        .map(|e| e.expect("directory entry").path())
        .filter(|p| p.extension().is_some_and(|e| e == "js"))
        .collect();
    assert_eq!(files.len(), 1, "one table file in {}", dir.display());
    fs::read_to_string(&files[0]).expect("reading the table")
}

// `rd_("b()cAnyjwidget_new")` -> ["()", "Any", "widget_new"]; `0` is an empty entry.
fn decode_names(js: &str) -> Vec<String> {
    let start = js.find("(\"").expect("table opens with (\"") + 2;
    let end = js.rfind("\")").expect("table closes with \")");
    let bytes = unescape_js(&js[start..end]);
    let mut names = Vec::new();
    let mut at = 0;
    while at < bytes.len() {
        let len = match bytes[at] {
            b'0' => 0,
            b @ b'a'..=b'z' => (b - b'a' + 1) as usize,
            other => panic!("unknown length mark {:?} in the name table", other as char),
        };
        let name = bytes.get(at + 1..at + 1 + len).expect("name within the table");
        names.push(String::from_utf8(name.to_vec()).expect("UTF-8 name"));
        at += 1 + len;
    }
    names
}

// The tables write non-ASCII bytes as `\xNN` escapes.
fn unescape_js(text: &str) -> Vec<u8> {
    let mut out = Vec::new();
    let bytes = text.as_bytes();
    let mut at = 0;
    while at < bytes.len() {
        if bytes[at] == b'\\' && bytes.get(at + 1) == Some(&b'x') {
            let hex = std::str::from_utf8(&bytes[at + 2..at + 4]).expect("hex digits");
            out.push(u8::from_str_radix(hex, 16).expect("hex byte"));
            at += 4;
        } else if bytes[at] == b'\\' {
            out.push(bytes[at + 1]);
            at += 2;
        } else {
            out.push(bytes[at]);
            at += 1;
        }
    }
    out
}

// rustc rejects a lifetime after a type parameter unless the macro prints
// the lifetimes first.
#[test]
fn lifetimes_are_printed_first() {
    let out = support::run_ok(support::cargo("good_generics", &["run", "--quiet"]));
    assert_eq!(support::text(&out.stdout), "mixed 5 widget\n");
}
