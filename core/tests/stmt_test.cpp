// Statements: every kind prints back as parsed, and the semicolon rule
// accepts and rejects with the named message and span.
#include <gtest/gtest.h>

#include <string>

#include "grammar_fixture.h"
#include "syntax/block.h"
#include "syntax/stmt.h"

namespace {

using namespace qv::syntax;
using grammar_fixture::Printed;

// The text as the contents of a block.
Printed block(std::string_view text) {
    return grammar_fixture::round_trip(
        text, [](qv::Cursor &c, qv::Arena &a) { return parse_block_contents(c, 0, a); },
        [](const Block &b, qv::Printer &out) { print_stmts(b, out); });
}

// The statement kinds of a block, e.g. "let expr; empty".
std::string kinds(std::string_view text) {
    std::string out;
    grammar_fixture::round_trip(
        text, [](qv::Cursor &c, qv::Arena &a) { return parse_block_contents(c, 0, a); },
        [&](const Block &b, qv::Printer &) {
            for (const Stmt *s : b.stmts) {
                if (!out.empty()) out += " ";
                switch (s->kind) {
                case StmtKind::Empty: out += "empty"; break;
                case StmtKind::Let: out += "let"; break;
                case StmtKind::Item: out += "item"; break;
                case StmtKind::Expr: out += static_cast<const ExprStmt *>(s)->has_semi ? "expr;" : "expr"; break;
                case StmtKind::Macro: out += static_cast<const MacroStmt *>(s)->has_semi ? "mac;" : "mac"; break;
                }
            }
        });
    return out;
}

class StmtRoundTrip : public testing::TestWithParam<const char *> {};

TEST_P(StmtRoundTrip, PrintsBackAsParsed) {
    Printed p = block(GetParam());
    EXPECT_EQ(grammar_fixture::without_joints(p.output), grammar_fixture::without_joints(p.source));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, StmtRoundTrip,
    testing::Values("let x;", "let x: u8;", "let mut x = 1;", "let (a, b): (u8, u8) = t;",
                    "let Some(x) = y else { return; };", "let x = if a { 1 } else { 2 };", "#[allow(unused)] let x = 1;",
                    "x = 1; y", "if a {} b", "match x {} loop {} while a {} for x in y {} {} unsafe {} 'a: {}",
                    "m!(); m![]; m! {} n", "m! {} ;", "m!()", ";;", "; x ;", "{ #![allow(x)] 1 }",
                    "#[cfg(x)] f(); #[inline] fn g() {}", "async { 1 }; x", "const { 1 } x", "x.await?;",
                    "if a {}.b(); c", "{ 1 }.to_string(); x", "«x»; y", "let v = try!(x); try!(y)?; v",
                    "let S { a:&x, b:-1 } = y; 'a:{} x"));

// A none-delimited group that holds no expression is read through and
// printed without its delimiters, as the compiler reads it.
TEST(StmtNoneGroup, StatementInAGroupIsReadThrough) {
    EXPECT_EQ(block("\u00ablet x = 1;\u00bb y").output, "let@1:2 x@1:6 =@1:8 1@1:10 ;@1:11 y@1:14");
}

struct KindCase {
    const char *text;
    const char *kinds;
};

class StmtKinds : public testing::TestWithParam<KindCase> {};

// Block-like expressions and brace macros end their statement; lone `;`
// are empty statements of their own.
TEST_P(StmtKinds, SplitsStatementsByTheSemicolonRule) { EXPECT_EQ(kinds(GetParam().text), GetParam().kinds); }

INSTANTIATE_TEST_SUITE_P(
    Table, StmtKinds,
    testing::Values(KindCase{";;", "empty empty"}, KindCase{"x;;", "expr; empty"}, KindCase{"if a {} -1", "expr expr"},
                    KindCase{"{} (a, b)", "expr expr"}, KindCase{"{} [a]", "expr expr"},
                    KindCase{"match x {} *y = 1;", "expr expr;"}, KindCase{"m! {} (a)", "mac expr"},
                    KindCase{"m!() . len()", "expr"}, KindCase{"m![1]; x", "mac; expr"},
                    KindCase{"{ 1 }.f() + 1", "expr"}, KindCase{"let x = 1; fn f() {} x", "let item expr"},
                    KindCase{"loop {};", "expr;"}, KindCase{"unsafe {} ; ;", "expr; empty"},
                    KindCase{"union U { a: u8 } union", "item expr"}, KindCase{"auto trait A {} x", "item expr"},
                    KindCase{"macro_rules! m { () => {} } m!()", "item mac"},
                    KindCase{"let v = try!(x); try!(y); v", "let mac; expr"}));

struct ErrorCase {
    const char *text;
    const char *error;
};

class StmtError : public testing::TestWithParam<ErrorCase> {};

// A statement that needs its `;` and has none fails at the next token; at
// the end of the block it is the block's value instead.
TEST_P(StmtError, NamesTheTokenWhereTheSemicolonIsMissing) {
    EXPECT_EQ(block(GetParam().text).output, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StmtError,
    testing::Values(ErrorCase{"a b", "error unexpected token, expected `;` at 1:3"},
                    ErrorCase{"f() let x = 1;", "error unexpected token, expected `;` at 1:5"},
                    ErrorCase{"m!() x", "error unexpected token, expected `;` at 1:6"},
                    ErrorCase{"m![] x", "error unexpected token, expected `;` at 1:6"},
                    ErrorCase{"x = 1 y = 2;", "error unexpected token, expected `;` at 1:7"},
                    ErrorCase{"async {} x", "error unexpected token, expected `;` at 1:10"},
                    ErrorCase{"1 2", "error unexpected token, expected `;` at 1:3"},
                    ErrorCase{"let x = 1 x", "error unexpected token, expected `;` at 1:11"},
                    ErrorCase{"let x = 1", "error expected `;` at site"},
                    ErrorCase{"S {} x", "error unexpected token, expected `;` at 1:6"},
                    ErrorCase{"#![a] x", "error expected square brackets at 1:2"},
                    ErrorCase{"let x = ;", "error expected an expression at 1:9"}));

} // namespace
