//! The tokens that `corresponds` hands back, as the next attribute (the
//! test-only `#[dump]` of tests/dump) receives them: text, spacing,
//! delimiters and spans.

mod support;

use std::fs;
use std::path::PathBuf;
use std::sync::OnceLock;

const FIXTURE: &str = "dump_use";

/// Builds the fixture afresh so that `dump` runs, and returns where it wrote.
fn dump_dir() -> &'static PathBuf {
    static DIR: OnceLock<PathBuf> = OnceLock::new();
    DIR.get_or_init(|| {
        let dir = support::target_dir().join("dumps");
        let _ = fs::remove_dir_all(&dir);
        fs::create_dir_all(&dir).expect("creating the dump directory");
        support::run_ok(support::cargo(FIXTURE, &["clean", "--quiet", "-p", "qv_fixture_dump_use"]));
        let mut build = support::cargo(FIXTURE, &["build", "--quiet"]);
        build.env("QUARVEL_DUMP_DIR", &dir);
        support::run_ok(build);
        dir
    })
}

fn dump(label: &str) -> Vec<String> {
    let path = dump_dir().join(format!("{label}.txt"));
    let text = fs::read_to_string(&path).unwrap_or_else(|e| panic!("reading {}: {e}", path.display()));
    text.lines().map(str::to_string).collect()
}

/// Spans of texts in the fixture's source, in the dump's notation.
struct Source(Vec<String>);

impl Source {
    fn load() -> Source {
        let path = support::fixture_dir(FIXTURE).join("src/main.rs");
        Source(fs::read_to_string(path).expect("reading the fixture").lines().map(str::to_string).collect())
    }

    /// The span of the `nth` occurrence (from 0) of `text` on one line.
    fn span(&self, text: &str, nth: usize) -> String {
        let mut seen = 0;
        for (index, line) in self.0.iter().enumerate() {
            for (at, _) in line.match_indices(text) {
                if seen == nth {
                    let column = line[..at].chars().count() + 1;
                    let end = column + text.chars().count();
                    return format!("{0}:{column}-{0}:{end}", index + 1);
                }
                seen += 1;
            }
        }
        panic!("{text:?} occurs fewer than {} times in the fixture", nth + 1)
    }

    /// The span of the `nth` occurrence of `part` within the first
    /// occurrence of `text`.
    fn within(&self, text: &str, part: &str, nth: usize) -> String {
        let span = self.span(text, 0);
        let (line, range) = span.split_once(':').unwrap();
        let start: usize = range.split('-').next().unwrap().parse().unwrap();
        let (at, _) = text.match_indices(part).nth(nth).unwrap_or_else(|| panic!("{part:?} in {text:?}"));
        let column = start + text[..at].chars().count();
        format!("{line}:{column}-{line}:{}", column + part.chars().count())
    }
}

/// Expected dump lines, built token by token.
#[derive(Default)]
struct Expect {
    lines: Vec<String>,
    depth: usize,
}

impl Expect {
    fn line(&mut self, text: String) {
        self.lines.push(format!("{}{text}", "  ".repeat(self.depth)));
    }
    fn punct(&mut self, ch: char, joint: bool, span: &str) {
        self.line(format!("punct {ch} {} {span}", if joint { "joint" } else { "alone" }));
    }
    fn ident(&mut self, text: &str, span: &str) {
        self.line(format!("ident {text} {span}"));
    }
    fn literal(&mut self, text: &str, span: &str) {
        self.line(format!("literal {text} {span}"));
    }
    /// A rebuilt group: one span for the opening, the closing and the whole.
    fn group(&mut self, delim: &str, span: &str, inner: impl FnOnce(&mut Expect)) {
        self.line(format!("group {delim} open {span} close {span} whole {span}"));
        self.depth += 1;
        inner(self);
        self.depth -= 1;
    }

    /// The three added attributes, all at the call-site span `site`. The
    /// empty literal is lexed from text, which rustc gives the call-site
    /// span as well.
    fn added_docs(&mut self, native: &str, site: &str) {
        let line = format!(
            "\"This corresponds to [`{native}`](https://www.quarvel.org/docs/manmaster/man3/{native}.html).\""
        );
        self.punct('#', false, site);
        self.group("[]", site, |e| {
            e.ident("doc", site);
            e.punct('=', false, site);
            e.literal("\"\"", site);
        });
        self.punct('#', false, site);
        self.group("[]", site, |e| {
            e.ident("doc", site);
            e.punct('=', false, site);
            e.literal(&line, site);
        });
        self.punct('#', false, site);
        self.group("[]", site, |e| {
            e.ident("doc", site);
            e.group("()", site, |e| {
                e.ident("alias", site);
                e.punct('=', false, site);
                e.literal(&format!("\"{native}\""), site);
            });
        });
    }
}

fn assert_dump(label: &str, expected: Expect) {
    let got = dump(label);
    if got != expected.lines {
        let first = got.iter().zip(&expected.lines).position(|(g, e)| g != e).unwrap_or(got.len().min(expected.lines.len()));
        panic!(
            "dump {label} differs from line {}:\n--- got\n{}\n--- expected\n{}",
            first + 1,
            got.join("\n"),
            expected.lines.join("\n")
        );
    }
}

#[test]
fn attributes_then_added_docs_then_the_function() {
    let src = Source::load();
    let site = src.span("#[corresponds(widget_new)]", 0);
    let comment = src.span("/// Makes a widget.", 0);
    let inline = |part: &str| src.within("#[inline]", part, 0);
    let header = |part: &str, nth: usize| src.within("pub fn documented(size: u32) -> ::std::vec::Vec<u32> {", part, nth);
    let body = |part: &str, nth: usize| src.within("    #![allow(unused)]", part, nth);
    let statement = |part: &str| src.within("    vec![size]", part, 0);
    let braces = {
        let open = header("{", 0);
        let close = src.span("}", 0); // the first `}` closes this body
        format!("{}-{}", open.split('-').next().unwrap(), close.split('-').nth(1).unwrap())
    };

    let mut e = Expect::default();
    // The doc comment and `#[inline]` keep their place and spans.
    e.punct('#', false, &comment);
    e.group("[]", &comment, |e| {
        e.ident("doc", &comment);
        e.punct('=', false, &comment);
        e.literal("\" Makes a widget.\"", &comment);
    });
    e.punct('#', false, &inline("#"));
    e.group("[]", &inline("[inline]"), |e| e.ident("inline", &inline("inline")));
    e.added_docs("widget_new", &site);
    e.ident("pub", &header("pub", 0));
    e.ident("fn", &header("fn", 0));
    e.ident("documented", &header("documented", 0));
    e.group("()", &header("(size: u32)", 0), |e| {
        e.ident("size", &header("size", 0));
        e.punct(':', false, &header(":", 0));
        e.ident("u32", &header("u32", 0));
    });
    // Multi-character punctuation: joint, then alone.
    e.punct('-', true, &header("-", 0));
    e.punct('>', false, &header(">", 0));
    e.punct(':', true, &header(":", 1));
    e.punct(':', false, &header(":", 2));
    e.ident("std", &header("std", 0));
    e.punct(':', true, &header(":", 3));
    e.punct(':', false, &header(":", 4));
    e.ident("vec", &header("vec", 0));
    e.punct(':', true, &header(":", 5));
    e.punct(':', false, &header(":", 6));
    e.ident("Vec", &header("Vec", 0));
    e.punct('<', false, &header("<", 0));
    e.ident("u32", &header("u32", 1));
    e.punct('>', false, &header(">", 1));
    // The body's inner attribute stays inside its braces.
    e.group("{}", &braces, |e| {
        e.punct('#', false, &body("#", 0));
        e.punct('!', false, &body("!", 0));
        e.group("[]", &body("[allow(unused)]", 0), |e| {
            e.ident("allow", &body("allow", 0));
            e.group("()", &body("(unused)", 0), |e| e.ident("unused", &body("unused", 0)));
        });
        e.ident("vec", &statement("vec"));
        e.punct('!', false, &statement("!"));
        e.group("[]", &statement("[size]"), |e| e.ident("size", &statement("size")));
    });
    assert_dump("documented", e);
}

#[test]
fn without_attributes_the_output_opens_with_the_added_docs() {
    let src = Source::load();
    let site = src.span("#[corresponds(r#match)]", 0);
    let header = |part: &str| src.within("fn bare() {}", part, 0);

    let mut e = Expect::default();
    e.added_docs("r#match", &site);
    e.ident("fn", &header("fn"));
    e.ident("bare", &header("bare"));
    e.group("()", &header("()"), |_| {});
    e.group("{}", &header("{}"), |_| {});
    assert_dump("bare", e);
}

#[test]
fn the_re_emitted_function_runs() {
    dump_dir();
    let out = support::run_ok(support::cargo(FIXTURE, &["run", "--quiet"]));
    assert_eq!(support::text(&out.stdout), "[1]\n");
}
