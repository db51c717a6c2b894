//! Hostile input through the real compiler: control characters and NUL in
//! literals and doc comments, every kind of item that is no function, odd
//! tokens as the argument, and macro_rules fragments (invisible groups) in
//! every position. Each use either expands faithfully or gets our error at
//! the right place; the macro never panics. The crates are generated into
//! target/ so that the odd characters need not live in the repository.

mod support;

use support::json;

/// Literal texts, each returned by an annotated function and by a plain twin.
const LITERALS: &[(&str, &str)] = &[
    ("&'static str", "\"nul \0 soh \u{1} us \u{1f} del \u{7f} tab \t end\""),
    ("&'static str", "\"\\0\\x7f\\u{feff}\\u{202e}\\\"\\\\\""),
    ("&'static str", "r##\"raw \"# \0 \u{1}\"##"),
    ("&'static str", "\"line\\\n    continued\""),
    ("&'static [u8]", "b\"\\xff\\0\0\u{1}\""),
    ("&'static [u8]", "br#\"\0\"#"),
    ("&'static core::ffi::CStr", "c\"c \\x01 string\""),
    ("char", "'\\0'"),
    ("char", "'\u{1}'"),
    ("u8", "b'\\''"),
    ("u8", "0x_ff_u8"),
    ("f64", "1e-3_f64"),
];

const FRAGMENTS: &str = r#"
macro_rules! every_fragment {
    ($v:vis, $name:ident, $l:lifetime, $t:ty, $p:pat, $e:expr, $b:block, $path:path, $m:meta, $lit:literal, $s:stmt) => {
        #[$m]
        #[quarvel_macros::corresponds(native)]
        $v fn $name<$l>($p: &$l $t) -> $path where $t: Copy {
            $s;
            let _ = $lit;
            let _ = $e;
            $b
        }
    };
}
every_fragment!(pub, fragments_public, 'a, u8, _x, 1 + 2, { 7 }, i32, inline, "lit\0", let _y = 3);
every_fragment!(, fragments_private, 'a, (u8, u16), (_a, _b), [1][0], { 8 }, ::core::primitive::i32, doc = "\0", b'\0', ());

macro_rules! argument {
    ($name:ident, $e:expr) => {
        #[quarvel_macros::corresponds($e)]
        pub fn $name() -> i32 { 1 }
    };
    ($name:ident, tt $t:tt) => {
        #[quarvel_macros::corresponds($t)]
        pub fn $name() -> i32 { 2 }
    };
    ($name:ident, path $p:path) => {
        #[quarvel_macros::corresponds($p)]
        pub fn $name() -> i32 { 3 }
    };
}
argument!(argument_expr, native);
argument!(argument_tt, tt native);
argument!(argument_path, path native);

macro_rules! body {
    ($b:block) => {
        #[quarvel_macros::corresponds(native)]
        pub fn body_fragment() -> i32 $b
    };
}
body!({ 5 });

// A fragment's last token keeps its spacing from the call site: the `.` of
// `5..` and the `>` of `Vec<u8>` are joint to the commas after them, and in
// the body punctuation follows each group.
macro_rules! joint_at_the_edge {
    ($p:pat, $t:ty, $e:expr) => {
        #[quarvel_macros::corresponds(native)]
        pub fn edge_fragments(v: i32) -> i32 {
            let _: $t= ::core::default::Default::default();
            match v { $p=> 1, _ => $e }
        }
    };
}
joint_at_the_edge!(5.., Vec<u8>, 2);

// Punctuation right after a colon makes the colon joint.
pub struct Pair<'a> { a: &'a i32, b: i32 }
#[quarvel_macros::corresponds(native)]
pub fn unspaced_colons(p: Pair, g: fn(x:&i32) -> i32) -> i32 {
    match p { Pair { a:&a, b:-1 } => g(&a), _ => 0 }
}

macro_rules! whole {
    ($i:item) => { $i };
}
whole!(#[quarvel_macros::corresponds(native)] pub fn whole_item() -> i32 { 6 });
"#;

fn expanding_source() -> String {
    let mut src = String::from("#![allow(dead_code, unused, clippy::all)]\nuse quarvel_macros::corresponds;\n");
    for (i, (ty, lit)) in LITERALS.iter().enumerate() {
        src += &format!(
            "/// Doc with NUL \0, SOH \u{1}, ESC \u{1b}, DEL \u{7f} and \u{feff} in it.\n\
             #[doc = \"\\0 \u{1}\"]\n\
             #[corresponds(native)]\n\
             pub fn literal_{i}() -> {ty} {{ //! Inner doc \0 \u{2}.\n{lit} }}\n\
             pub fn plain_{i}() -> {ty} {{ {lit} }}\n"
        );
    }
    src += FRAGMENTS;
    src += "#[cfg(test)]\nmod tests {\n    use super::*;\n    #[test]\n    fn same_values() {\n";
    for i in 0..LITERALS.len() {
        src += &format!("        assert_eq!(literal_{i}(), plain_{i}());\n");
    }
    src += "        assert_eq!(fragments_public(&1), 7);\n        assert_eq!(fragments_private(&(1, 2)), 8);\n";
    src += "        assert_eq!((argument_expr(), argument_tt(), argument_path()), (1, 2, 3));\n";
    src += "        assert_eq!((body_fragment(), whole_item()), (5, 6));\n";
    src += "        assert_eq!((edge_fragments(7), edge_fragments(0)), (1, 2));\n";
    src += "        assert_eq!(unspaced_colons(Pair { a: &4, b: -1 }, |x| *x + 1), 5);\n    }\n}\n";
    src
}

#[test]
fn hostile_but_valid_functions_expand_faithfully() {
    let dir = support::generated_crate("hostile_expand", &expanding_source());
    let out = support::run(support::cargo_in(&dir, &["test", "--quiet"]));
    let stderr = support::text(&out.stderr);
    assert!(!stderr.contains("panicked"), "the macro panicked:\n{stderr}");
    assert!(out.status.success(), "the crate did not build or its test failed:\n{stderr}\n{}", support::text(&out.stdout));
}

/// Items that are rejected: the item's text after the attribute, the text of
/// the token the error points at, and the message.
const REJECTED: &[(&str, &str, &str)] = &[
    ("pub struct S0;", "struct", "expected `fn`"),
    ("enum E { A }", "enum", "expected `fn`"),
    ("union U { a: u8 }", "union", "expected `fn`"),
    ("trait T {}", "trait", "expected `fn`"),
    ("impl S {}", "impl", "expected `fn`"),
    ("unsafe impl Send for S {}", "impl", "expected `fn`"),
    ("mod m {}", "mod", "expected `fn`"),
    ("use core::fmt;", "use", "expected `fn`"),
    ("static ST: &str = \"\0\u{1}\";", "static", "expected `fn`"),
    ("const C: u8 = b'\\0';", "C", "expected `fn`"),
    ("type Alias = u8;", "type", "expected `fn`"),
    ("extern \"C\" {}", "{", "expected `fn`"),
    ("extern crate core as k;", "crate", "expected `fn`"),
    ("macro_rules! m { () => {} }", "macro_rules", "expected `fn`"),
    ("fn no_body();", ";", "expected curly braces"),
];

/// Arguments that are rejected, on a good function.
const BAD_ARGUMENTS: &[(&str, &str, &str)] = &[
    ("\"\\0\"", "\"\\0\"", "expected identifier"),
    ("'\\0'", "'\\0'", "expected identifier"),
    ("b\"\\xff\"", "b\"\\xff\"", "expected identifier"),
    ("1e9_f32", "1e9_f32", "expected identifier"),
    ("#", "#", "expected identifier"),
    ("[x]", "[", "expected identifier"),
    ("'a", "'a", "expected identifier"),
    ("a \"\0\"", "\"\0\"", "unexpected token"),
    ("a::b", ":", "unexpected token"),
    ("fn", "fn", "expected identifier, found keyword `fn`"),
];

#[derive(Debug, PartialEq, Eq, PartialOrd, Ord)]
struct Reported {
    line: usize,
    column: usize,
    message: String,
}

fn rejecting_source() -> (String, Vec<Reported>) {
    let mut src = String::from("#![allow(dead_code)]\nuse quarvel_macros::corresponds;\npub struct S;\n");
    let mut expected = Vec::new();
    let mut add = |src: &mut String, attr: &str, item: &str, marker: &str, message: &str| {
        let line = format!("/// Doc \0 \u{1}.\n#[corresponds({attr})] {item}\n");
        let code = line.split_once('\n').unwrap().1;
        let prefix = format!("#[corresponds({attr})] ");
        let at = if message.starts_with("expected identifier") || message == "unexpected token" {
            "#[corresponds(".len() + attr.find(marker).expect("marker in the argument")
        } else {
            prefix.len() + item.find(marker).expect("marker in the item")
        };
        let line_number = src.lines().count() + 2;
        expected.push(Reported { line: line_number, column: code[..at].chars().count() + 1, message: message.into() });
        src.push_str(&line);
    };
    for (item, marker, message) in REJECTED {
        add(&mut src, "native", item, marker, message);
    }
    for (i, (attr, marker, message)) in BAD_ARGUMENTS.iter().enumerate() {
        add(&mut src, attr, &format!("fn bad_argument_{i}() {{ \"\0\"; }}"), marker, message);
    }
    expected.sort();
    (src, expected)
}

#[test]
fn hostile_items_and_arguments_get_our_errors_at_the_right_token() {
    let (source, expected) = rejecting_source();
    let dir = support::generated_crate("hostile_reject", &source);
    let out = support::run(support::cargo_in(&dir, &["build", "--quiet", "--message-format=json"]));
    let stdout = support::text(&out.stdout);
    assert!(!stdout.contains("proc macro panicked"), "the macro panicked:\n{stdout}");
    let mut reported = Vec::new();
    for line in stdout.lines() {
        let Some(value) = json::parse(line) else { continue };
        let Some(message) = value.get("message") else { continue };
        if message.get("level").and_then(json::Value::as_str) != Some("error") {
            continue;
        }
        let text = message.get("message").and_then(json::Value::as_str).unwrap_or_default().to_string();
        if text.starts_with("aborting due to") {
            continue;
        }
        let spans = message.get("spans").and_then(json::Value::as_array).unwrap_or_default();
        let primary = spans.iter().find(|s| s.get("is_primary") == Some(&json::Value::Bool(true)));
        let num = |key: &str| primary.and_then(|s| s.get(key)).and_then(json::Value::as_usize).unwrap_or_default();
        reported.push(Reported { line: num("line_start"), column: num("column_start"), message: text });
    }
    reported.sort();
    assert_eq!(reported, expected, "source:\n{source}");
}
