//! Test-only attribute `#[dump(label)]`: writes the tokens of the item it is
//! given, one per line, and returns the item unchanged.
//!
//! Output goes to `$QUARVEL_DUMP_DIR/<label>.txt` when that variable is set,
//! else to stderr. Each line is indented two blanks per nesting level:
//!
//! ```text
//! punct # alone 3:1-3:2
//! ident doc 3:3-3:6
//! literal "x" 3:9-3:12
//! group [] open 3:2-3:3 close 3:12-3:13 whole 3:2-3:13
//! ```
//!
//! A group's line comes first, then its contents one level deeper. Spans are
//! `line:column-line:column` with one-based columns, counted in characters.

extern crate proc_macro;

use proc_macro::{Delimiter, Spacing, Span, TokenStream, TokenTree};
use std::fmt::Write as _;
use std::io::Write as _;

#[proc_macro_attribute]
pub fn dump(attr: TokenStream, item: TokenStream) -> TokenStream {
    let label = attr.to_string();
    let mut text = String::new();
    write_stream(&mut text, item.clone(), 0);
    match std::env::var_os("QUARVEL_DUMP_DIR") {
        Some(dir) if !label.is_empty() => {
            let path = std::path::Path::new(&dir).join(format!("{label}.txt"));
            std::fs::write(&path, text).unwrap_or_else(|e| panic!("writing {}: {e}", path.display()));
        }
        _ => {
            let _ = std::io::stderr().write_all(text.as_bytes());
        }
    }
    item
}

fn write_stream(out: &mut String, stream: TokenStream, depth: usize) {
    for tree in stream {
        let indent = "  ".repeat(depth);
        match tree {
            TokenTree::Group(g) => {
                let delim = match g.delimiter() {
                    Delimiter::Parenthesis => "()",
                    Delimiter::Brace => "{}",
                    Delimiter::Bracket => "[]",
                    Delimiter::None => "none",
                };
                let _ = writeln!(
                    out,
                    "{indent}group {delim} open {} close {} whole {}",
                    span(g.span_open()),
                    span(g.span_close()),
                    span(g.span())
                );
                write_stream(out, g.stream(), depth + 1);
            }
            TokenTree::Ident(i) => {
                let _ = writeln!(out, "{indent}ident {} {}", i, span(i.span()));
            }
            TokenTree::Punct(p) => {
                let spacing = match p.spacing() {
                    Spacing::Joint => "joint",
                    Spacing::Alone => "alone",
                };
                let _ = writeln!(out, "{indent}punct {} {spacing} {}", p.as_char(), span(p.span()));
            }
            TokenTree::Literal(l) => {
                let _ = writeln!(out, "{indent}literal {} {}", l, span(l.span()));
            }
        }
    }
}

fn span(s: Span) -> String {
    let (start, end) = (s.start(), s.end());
    format!("{}:{}-{}:{}", start.line(), start.column(), end.line(), end.column())
}
