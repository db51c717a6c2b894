// Items inside function bodies: every kind prints back as parsed.
#include <gtest/gtest.h>

#include <string>

#include "grammar_fixture.h"
#include "syntax/block.h"
#include "syntax/item.h"
#include "syntax/stmt.h"

namespace {

using namespace qv::syntax;
using grammar_fixture::Printed;

// The text as a block that must hold items only.
Printed items(std::string_view text) {
    // The text is parsed as the inside of a block, so it carries no outer braces and may hold
    // several items in a row.
    return grammar_fixture::round_trip(
        text, [](qv::Cursor &c, qv::Arena &a) { return parse_block_contents(c, 0, a); },
        [](const Block &b, qv::Printer &out) {
            // This runs only after a successful parse. It is needed besides the comparison, since
            // a text read as an expression or a macro call could print back just as well. EXPECT
            // lets the printing go on, so a wrong kind and a wrong output are both reported.
            for (const Stmt *s : b.stmts) EXPECT_EQ(s->kind, StmtKind::Item);
            print_stmts(b, out);
        });
}

class ItemRoundTrip : public testing::TestWithParam<const char *> {};

TEST_P(ItemRoundTrip, PrintsBackAsParsed) {
    Printed p = items(GetParam());
    // Joint marks are removed on both sides, so the check covers tokens, order and spans but not
    // spacing.
    EXPECT_EQ(grammar_fixture::without_joints(p.output), grammar_fixture::without_joints(p.source));
}

// The rows vary what may stand around the same keyword. A `where` clause comes after the fields of
// a tuple struct but before the braces of a named one. `macro_rules!` needs a closing `;` with `(`
// or `[` and none with `{`. Words such as `auto`, `safe` and `union` appear where they act as
// keywords.
INSTANTIATE_TEST_SUITE_P(
    Forms, ItemRoundTrip,
    testing::Values(
        "fn f() {}", "pub(crate) async unsafe fn f<'a, T: Tr>(x: &'a T) -> u8 where T: Copy { #![allow(x)] 1 }",
        "const fn f() {}", "extern \"C\" fn f() {}", "#[inline] fn f() { fn g() {} }", "struct S;",
        "struct S<T>(pub T, u8) where T: Copy;", "struct S { pub a: u8, b: Vec<u8>, }", "struct S<T> where T: A { a: T }",
        "enum E { A, B(u8), C { x: u8 }, D = 1, #[a] E = -2, }", "enum E<T> where T: A { X(T) }",
        "union U { a: u8, b: f32 }", "trait T: A + B { type X: C; const N: u8; fn m(&self); fn d(&self) {} }",
        "unsafe trait T {}", "auto trait T {}", "unsafe auto trait T {}", "trait T<X> where X: A { #![a] }",
        "impl S {}", "impl<T> Tr for S<T> where T: A { fn f() {} type X = u8; const C: u8 = 1; }",
        "unsafe impl Send for S {}", "impl !Send for S {}", "impl const Tr for S {}", "impl<T> dyn Tr<T> {}",
        "mod m;", "mod m { #![allow(x)] pub fn f() {} mod n {} }", "unsafe mod m {}", "use a;",
        "use ::a::b::{self, c as d, e::*, f::{g, h,}, _x as _};", "use a::*;", "pub use super::x;",
        "extern crate a;", "extern crate a as b;", "extern crate self as c;", "extern \"C\" { fn f(x: u8) -> u8; }",
        "unsafe extern \"C\" { pub safe fn f(); unsafe fn g(); safe static A: u8; pub unsafe static mut B: u8; }",
        "extern { static A: u8; type T; }", "const A: u8 = 1;", "const _: () = ();", "pub static mut S: u8 = 0;",
        "static S: &str = \"x\";", "type A = u8;", "type A<T> where T: Copy = Vec<T>;", "pub type B<'a> = &'a u8;",
        "macro_rules! m { ($x:expr) => { $x }; }", "macro_rules! m ( () => {} );", "macro_rules! m [ () => {} ];"));

// A visibility in a none-delimited group is read through; an empty group
// where the visibility stands is none.
TEST(ItemNoneGroup, VisibilityGroupsAreReadThrough) {
    // Compared with fixed text, because the group marks are gone from the output while still
    // counting as columns: `«` takes column 1, so `pub` starts in column 2 and `fn` in column 7.
    EXPECT_EQ(items("\u00abpub\u00bb fn f() {}").output, "pub@1:2 fn@1:7 f@1:10 (@1:11 ) {@1:14 }");
    EXPECT_EQ(items("\u00ab\u00bb struct S;").output, "struct@1:4 S@1:11 ;@1:12");
}

struct ErrorCase {
    const char *text;
    const char *error;
};

class ItemError : public testing::TestWithParam<ErrorCase> {};

// Only the output is checked, so a text that parses by mistake fails here with its printed tokens
// in place of the message.
TEST_P(ItemError, NamesTheOffendingToken) { EXPECT_EQ(items(GetParam().text).output, GetParam().error); }

// Text that runs out is reported at `site`, anything else at the token that did not fit: in
// `struct S(u8) x` that is the `x` in column 14. `mod m` names only the braces it lacks, although
// `mod m;` is accepted as well. The wording is compared in full, so `expected` and `unexpected
// token, expected` are different results.
INSTANTIATE_TEST_SUITE_P(
    Table, ItemError,
    testing::Values(ErrorCase{"struct S", "error expected `;` at site"},
                    ErrorCase{"struct S(u8) x", "error unexpected token, expected `;` at 1:14"},
                    ErrorCase{"use a::b x", "error unexpected token, expected `;` at 1:10"},
                    ErrorCase{"use a::;", "error expected identifier at 1:8"},
                    ErrorCase{"enum E { A B }", "error expected `,` at 1:12"},
                    ErrorCase{"struct S { a u8 }", "error expected `:` at 1:14"},
                    ErrorCase{"union U;", "error expected curly braces at 1:8"},
                    ErrorCase{"trait T { x }", "error expected an item at 1:11"},
                    ErrorCase{"mod m", "error unexpected end of input, expected curly braces at site"},
                    ErrorCase{"const A = 1;", "error expected `:` at 1:9"},
                    ErrorCase{"macro_rules! m x", "error expected `(`, `[` or `{` at 1:16"}));

} // namespace
