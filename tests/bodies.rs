//! Real bodies through the compiler: the fixture holds two identical copies
//! of one function, one under `corresponds`, and `dump` records what each
//! hands on. Apart from the three added doc attributes the annotated dump
//! must equal the plain one token for token, span for span, but for what the
//! re-emission rebuilds:
//!   - a group carries its whole span as its opening and closing span;
//!   - a joint punctuation character may become alone where rustc had joined
//!     two syntax tokens (`>` before `,`), never the other way, and the
//!     characters of one operator (`::`, `->`, `+=`, ...) stay joint.

mod support;

use std::fs;

const FIXTURE: &str = "dump_bodies";

/// Operators whose characters are one syntax token wherever they appear.
const ONE_TOKEN: &[&str] = &["::", "->", "=>", "..", "==", "!=", "+=", "-=", "^=", "|=", "%=", "/="];

#[derive(Debug, Clone, PartialEq)]
struct Line {
    depth: usize,
    words: Vec<String>,
}

fn parse(text: &str, line_shift: i64) -> Vec<Line> {
    text.lines()
        .map(|l| {
            let depth = (l.len() - l.trim_start().len()) / 2;
            let words = l.split_whitespace().map(|w| shift(w, line_shift)).collect();
            Line { depth, words }
        })
        .collect()
}

/// `L:C-L:C` with the lines made relative to the function's first line.
fn shift(word: &str, by: i64) -> String {
    let Some((a, b)) = word.split_once('-') else { return word.to_string() };
    let pos = |p: &str| -> Option<String> {
        let (l, c) = p.split_once(':')?;
        Some(format!("{}:{}", l.parse::<i64>().ok()? - by, c.parse::<u32>().ok()?))
    };
    match (pos(a), pos(b)) {
        (Some(a), Some(b)) => format!("{a}-{b}"),
        _ => word.to_string(),
    }
}

fn dumps() -> (String, String) {
    let dir = support::target_dir().join("dumps_bodies");
    let _ = fs::remove_dir_all(&dir);
    fs::create_dir_all(&dir).expect("creating the dump directory");
    support::run_ok(support::cargo(FIXTURE, &["clean", "--quiet", "-p", "qv_fixture_dump_bodies"]));
    let mut build = support::cargo(FIXTURE, &["build", "--quiet"]);
    build.env("QUARVEL_DUMP_DIR", &dir);
    support::run_ok(build);
    let read = |label: &str| fs::read_to_string(dir.join(format!("{label}.txt"))).expect("reading a dump");
    (read("annotated"), read("plain"))
}

/// One-based line of the `nth` `pub fn body` and the span of the attribute.
fn source_facts() -> (i64, i64, String) {
    let src = fs::read_to_string(support::fixture_dir(FIXTURE).join("src/main.rs")).expect("reading the fixture");
    let fns: Vec<i64> =
        src.lines().enumerate().filter(|(_, l)| l.contains("pub fn body(")).map(|(i, _)| i as i64 + 1).collect();
    assert_eq!(fns.len(), 2, "the fixture holds two twins");
    let (index, line) = src.lines().enumerate().find(|(_, l)| l.contains("#[corresponds(native_body)]")).unwrap();
    let col = line.find('#').unwrap() + 1;
    let site = format!("{}:{}-{}:{}", index + 1, col, index + 1, col + "#[corresponds(native_body)]".len());
    (fns[0], fns[1], site)
}

/// Removes the three added attributes from the front, checking that each
/// is `# [doc ...]` and that every token carries the attribute's span.
fn strip_added_docs(lines: &mut Vec<Line>, site: &str) {
    let mut at = 0;
    for _ in 0..3 {
        assert_eq!(lines[at].words[..2], ["punct", "#"], "added attribute starts with #: {:?}", lines[at]);
        at += 1;
        assert_eq!(lines[at].words[..2], ["group", "[]"]);
        at += 1;
        assert_eq!(lines[at].words[..2], ["ident", "doc"]);
        while at < lines.len() && lines[at].depth > 0 {
            at += 1;
        }
    }
    for line in &lines[..at] {
        let spans: Vec<&String> = match line.words[0].as_str() {
            "group" => vec![&line.words[3], &line.words[5], &line.words[7]],
            _ => vec![line.words.last().unwrap()],
        };
        assert!(spans.iter().all(|w| *w == site), "{line:?} not at {site}");
    }
    lines.drain(..at);
}

fn check_punct(got: &Line, want: &Line, next: Option<&Line>) -> Result<(), String> {
    // punct CH SPACING SPAN
    if got.words[1] != want.words[1] || got.words[3] != want.words[3] {
        return Err("character or span changed".into());
    }
    match (got.words[2].as_str(), want.words[2].as_str()) {
        (a, b) if a == b => Ok(()),
        ("joint", "alone") => Err("alone became joint".into()),
        _ => {
            let next_char = next.filter(|n| n.words[0] == "punct" && n.depth == want.depth).map(|n| n.words[1].clone());
            let pair = format!("{}{}", want.words[1], next_char.unwrap_or_default());
            if ONE_TOKEN.contains(&pair.as_str()) {
                Err(format!("`{pair}` split"))
            } else {
                Ok(())
            }
        }
    }
}

fn check_group(got: &Line, want: &Line) -> Result<(), String> {
    // group DELIM open SPAN close SPAN whole SPAN
    let whole = &want.words[7];
    if got.words[1] != want.words[1] {
        return Err("delimiter changed".into());
    }
    if got.words[3] != *whole || got.words[5] != *whole || got.words[7] != *whole {
        return Err(format!("not rebuilt with the whole span {whole}"));
    }
    Ok(())
}

#[test]
fn representative_bodies_come_back_as_rustc_gave_them() {
    let (annotated_line, plain_line, site) = source_facts();
    let (annotated, plain) = dumps();
    let mut got = parse(&annotated, annotated_line);
    let want = parse(&plain, plain_line);
    let site = shift(&site, annotated_line);
    strip_added_docs(&mut got, &site);
    assert_eq!(got.len(), want.len(), "token counts differ\n--- annotated\n{annotated}\n--- plain\n{plain}");
    let mut faults = Vec::new();
    for (i, (g, w)) in got.iter().zip(&want).enumerate() {
        let verdict = if g.depth != w.depth || g.words[0] != w.words[0] {
            Err("different token".to_string())
        } else {
            match w.words[0].as_str() {
                "punct" => check_punct(g, w, want.get(i + 1)),
                "group" => check_group(g, w),
                _ if g == w => Ok(()),
                _ => Err("changed".to_string()),
            }
        };
        if let Err(why) = verdict {
            faults.push(format!("token {i}: {why}\n  annotated {:?}\n  plain     {:?}", g.words, w.words));
        }
    }
    assert!(faults.is_empty(), "{}", faults.join("\n"));
}
