//! Real functions through the compiler: the fixture holds two identical
//! copies of each function, one under `corresponds`, and `dump` records what
//! each hands on. Apart from the three added doc attributes the annotated dump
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

/// The functions of the fixture, each written twice: `#[dump(annotated_NAME)]`
/// after `corresponds` on one line, `#[dump(plain_NAME)]` alone on the other,
/// so that the two copies lie alike around those lines.
const TWINS: &[&str] = &["body", "generics", "types", "patterns", "qualifiers", "asynchronous", "method"];

/// Builds the fixture once and returns the directory of its dumps.
fn build_dumps() -> std::path::PathBuf {
    let dir = support::target_dir().join("dumps_bodies");
    let _ = fs::remove_dir_all(&dir);
    fs::create_dir_all(&dir).expect("creating the dump directory");
    support::run_ok(support::cargo(FIXTURE, &["clean", "--quiet", "-p", "qv_fixture_dump_bodies"]));
    let mut build = support::cargo(FIXTURE, &["build", "--quiet"]);
    build.env("QUARVEL_DUMP_DIR", &dir);
    support::run_ok(build);
    dir
}

/// One-based line of the line holding `needle`.
fn line_of<'a>(src: &'a str, needle: &str) -> (i64, &'a str) {
    let (index, line) = src.lines().enumerate().find(|(_, l)| l.contains(needle)).unwrap_or_else(|| panic!("{needle} not in the fixture"));
    (index as i64 + 1, line)
}

/// Removes the three added attributes from the front, checking that each
/// is `# [doc ...]` and that every token carries the attribute's span.
fn strip_added_docs(lines: &mut Vec<Line>, site: &str) {
    let start = lines
        .iter()
        .position(|l| l.depth == 0 && l.words[..2] == ["punct", "#"] && l.words.last().map(String::as_str) == Some(site))
        .expect("the added attributes are in the dump");
    let mut at = start;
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
    for line in &lines[start..at] {
        let spans: Vec<&String> = match line.words[0].as_str() {
            "group" => vec![&line.words[3], &line.words[5], &line.words[7]],
            _ => vec![line.words.last().unwrap()],
        };
        assert!(spans.iter().all(|w| *w == site), "{line:?} not at {site}");
    }
    lines.drain(start..at);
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

/// The differences between the two dumps of `name`, by the rules above.
fn compare_twin(dir: &std::path::Path, src: &str, name: &str) -> Vec<String> {
    let (annotated_line, line) = line_of(src, &format!("#[dump(annotated_{name})]"));
    let (plain_line, _) = line_of(src, &format!("#[dump(plain_{name})]"));
    let attr = format!("#[corresponds(native_{name})]");
    let col = line.find(&attr).expect("corresponds stands before dump") + 1;
    let site = format!("0:{}-0:{}", col, col + attr.len());
    let read = |label: String| fs::read_to_string(dir.join(format!("{label}.txt"))).expect("reading a dump");
    let (annotated, plain) = (read(format!("annotated_{name}")), read(format!("plain_{name}")));
    let mut got = parse(&annotated, annotated_line);
    let want = parse(&plain, plain_line);
    strip_added_docs(&mut got, &site);
    if got.len() != want.len() {
        return vec![format!("{name}: token counts differ\n--- annotated\n{annotated}\n--- plain\n{plain}")];
    }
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
            faults.push(format!("{name} token {i}: {why}\n  annotated {:?}\n  plain     {:?}", g.words, w.words));
        }
    }
    faults
}

#[test]
fn representative_functions_come_back_as_rustc_gave_them() {
    let dir = build_dumps();
    let src = fs::read_to_string(support::fixture_dir(FIXTURE).join("src/main.rs")).expect("reading the fixture");
    let faults: Vec<String> = TWINS.iter().flat_map(|name| compare_twin(&dir, &src, name)).collect();
    assert!(faults.is_empty(), "{}", faults.join("\n"));
}
