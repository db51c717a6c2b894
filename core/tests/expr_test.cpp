// Expressions: the tree's shape follows the language's precedence and
// associativity, and every form prints back with its tokens and spans.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "grammar_fixture.h"
#include "syntax/expr.h"

namespace {

using namespace qv::syntax;
using grammar_fixture::Printed;

// The tree written with a parenthesis around every operator node, the
// operands in order; anything else is written as its printed source.
struct Shape {
    // Borrowed, as the nodes hold only token indices that are looked up here. A Shape must not
    // outlive the Parsing that owns the table.
    const qv::Tokens &tokens;
    // Renders any node whose kind has no case below. It is passed in because turning printer
    // output into text needs the host as well as the tokens.
    std::function<std::string(const Expr &)> source;

    // An operator is stored as the index of its first token and a count, one token per character,
    // so `<<=` is put together from three neighbouring tokens.
    std::string punct(const qv::PunctTok &p) const {
        std::string s;
        for (int i = 0; i < p.len; ++i) s += tokens.punct_char(p.at + i);
        return s;
    }

    // Each case puts parentheses round the shapes of its operands, so the nesting of the text is
    // the nesting of the tree. For `a + b * c` the `+` node writes `(a + ` and `)`, and the
    // recursion into its right operand fills in `(b * c)`.
    std::string operator()(const Expr &e) const {
        switch (e.kind) {
        case ExprKind::Binary: {
            const auto &b = static_cast<const BinaryExpr &>(e);
            return "(" + (*this)(*b.lhs) + " " + punct(b.op) + " " + (*this)(*b.rhs) + ")";
        }
        case ExprKind::Unary: {
            const auto &u = static_cast<const UnaryExpr &>(e);
            return "(" + std::string(1, tokens.punct_char(u.op)) + (*this)(*u.operand) + ")";
        }
        case ExprKind::Ref: {
            const auto &r = static_cast<const RefExpr &>(e);
            // The words are added in source order: for `&raw const a` the head grows from `&` to
            // `&raw ` to `&raw const `. In a plain `&raw` the word is itself the operand, and the
            // result is `(&raw)`.
            std::string head = "&";
            if (r.has_raw) head += "raw ";
            if (r.has_mut_or_const) head += std::string(tokens.text(r.mut_or_const)) + " ";
            return "(" + head + (*this)(*r.operand) + ")";
        }
        case ExprKind::Cast: {
            const auto &c = static_cast<const CastExpr &>(e);
            // The type is written as `_` because only the place of the cast in the tree is under
            // test: `a as u8 as i32` gives `((a as _) as _)`.
            return "(" + (*this)(*c.operand) + " as _)";
        }
        case ExprKind::Range: {
            const auto &r = static_cast<const RangeExpr &>(e);
            // Either bound may be null, and in `..` both are. The operator gets no spaces, so an
            // absent side leaves no gap: `a..` gives `(a..)`.
            return "(" + (r.lo ? (*this)(*r.lo) : "") + punct(r.op) + (r.hi ? (*this)(*r.hi) : "") + ")";
        }
        case ExprKind::Try: return "(" + (*this)(*static_cast<const TryExpr &>(e).operand) + "?)";
        case ExprKind::Await: return "(" + (*this)(*static_cast<const AwaitExpr &>(e).operand) + ".await)";
        case ExprKind::Field: {
            const auto &f = static_cast<const FieldExpr &>(e);
            // In `x.0.1` the text `0.1` is one token shared by two nested field nodes. The outer
            // node has second_half set and takes what follows the dot, `1`; the inner one takes
            // what precedes it, `0`, which gives `((x.0).1)`. In `x.0 .1` each index is a token of
            // its own without a dot and is used whole.
            std::string member(tokens.text(f.member));
            if (f.second_half) return "(" + (*this)(*f.base) + "." + member.substr(member.find('.') + 1) + ")";
            if (member.find('.') != std::string::npos) member = member.substr(0, member.find('.'));
            return "(" + (*this)(*f.base) + "." + member + ")";
        }
        case ExprKind::Call: {
            const auto &c = static_cast<const CallExpr &>(e);
            // Only the number of arguments is shown, so operators inside an argument do not appear
            // in the shape.
            return "(" + (*this)(*c.callee) + " call " + std::to_string(c.args.size()) + ")";
        }
        case ExprKind::MethodCall: {
            const auto &m = static_cast<const MethodCallExpr &>(e);
            // Generic arguments and call arguments are dropped: `a.b::<u8>(c, d)` becomes
            // `(a.b())`.
            return "(" + (*this)(*m.receiver) + "." + std::string(tokens.text(m.name)) + "())";
        }
        case ExprKind::Index: {
            const auto &i = static_cast<const IndexExpr &>(e);
            return "(" + (*this)(*i.base) + "[" + (*this)(*i.index) + "])";
        }
        case ExprKind::Let: {
            const auto &l = static_cast<const LetExpr &>(e);
            // The pattern is dropped, as the question is where the scrutinee ends: it takes in
            // `==` but stops before `&&`.
            return "(let _ = " + (*this)(*l.scrutinee) + ")";
        }
        case ExprKind::Closure: return "(|| " + (*this)(*static_cast<const ClosureExpr &>(e).body) + ")";
        case ExprKind::Return: {
            const auto &j = static_cast<const JumpExpr &>(e);
            // The value is null for a bare `return`, which then prints as `(return)`.
            return "(return" + (j.value ? " " + (*this)(*j.value) : "") + ")";
        }
        // A written parenthesis is a node and adds its own pair, so `(a + b)` comes out as `((a +
        // b))`, one pair for the Paren node and one for the `+`.
        case ExprKind::Paren: return "(" + (*this)(*static_cast<const ParenExpr &>(e).inner) + ")";
        // Invisible groups get their own marks, so a test can tell them from written parentheses.
        case ExprKind::Group: return "«" + (*this)(*static_cast<const GroupExpr &>(e).inner) + "»";
        // The whole subtree is printed as source here, so operators nested inside such a node are
        // not bracketed.
        default: return source(e);
        }
    }
};

// Failures come back as text too, so a case that does not parse fails its comparison and shows the
// reason.
std::string shape(std::string_view text) {
    grammar_fixture::Parsing p(text);
    // This has to come before parsing: after a lexing failure the item is empty, and the parser
    // would report a missing expression instead.
    if (p.lex_error) return "lex error " + p.lex_error->to_string();
    const qv::Tokens &tokens = p.tokens();
    auto tree = parse_expr(p.cursor, p.arena);
    if (!tree.ok()) return "error " + tree.error().messages().front().text;
    // parse_expr can succeed on a leading part of the text, and the shape of that part alone could
    // pass for the whole.
    if (!p.cursor.eof()) return "stopped early";
    Shape s{tokens, [&](const Expr &e) {
                qv::Printer out(tokens);
                print_expr(e, out);
                qv_output o = grammar_fixture::as_output(out);
                // Trailing spaces have to go, or an operand would bring its own space into the
                // expected text, as in `(a  + b )`.
                std::string src = p.host.source(o);
                while (!src.empty() && src.back() == ' ') src.pop_back();
                return src;
            }};
    return s(*tree.value());
}

struct ShapeCase {
    const char *text;
    const char *shape;
};

class ExprShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(ExprShape, FollowsPrecedenceAndAssociativity) { EXPECT_EQ(shape(GetParam().text), GetParam().shape); }

// Some rows differ from C: `&`, `^` and `|` bind tighter than comparisons, so `a & b == c` is `((a
// & b) == c)`. Unary minus binds tighter than `as`, while `*` binds looser, as `-x as u8` and `a *
// b as u8 + c` show. Closures and `return` take everything to their right, even an assignment: `a
// = || b = c` is `(a = (|| (b = c)))`.
INSTANTIATE_TEST_SUITE_P(
    Table, ExprShape,
    testing::Values(
        ShapeCase{"a + b * c", "(a + (b * c))"}, ShapeCase{"a * b + c", "((a * b) + c)"},
        ShapeCase{"a - b - c", "((a - b) - c)"}, ShapeCase{"a / b % c", "((a / b) % c)"},
        ShapeCase{"a = b = c", "(a = (b = c))"}, ShapeCase{"a += b -= c", "(a += (b -= c))"},
        ShapeCase{"a <<= b >> c", "(a <<= (b >> c))"},
        ShapeCase{"a || b && c", "(a || (b && c))"}, ShapeCase{"a && b || c", "((a && b) || c)"},
        ShapeCase{"a == b && c != d", "((a == b) && (c != d))"},
        ShapeCase{"a | b ^ c & d", "(a | (b ^ (c & d)))"},
        ShapeCase{"a & b == c", "((a & b) == c)"},
        ShapeCase{"a << b + c", "(a << (b + c))"},
        ShapeCase{"a + b << c", "((a + b) << c)"},
        ShapeCase{"a < b | c", "(a < (b | c))"},
        ShapeCase{"-a * b", "((-a) * b)"}, ShapeCase{"!a.b()", "(!(a.b()))"},
        ShapeCase{"*a?", "(*(a?))"}, ShapeCase{"-x as u8", "((-x) as _)"},
        ShapeCase{"a + b as u8", "(a + (b as _))"}, ShapeCase{"a as u8 as i32", "((a as _) as _)"},
        ShapeCase{"a * b as u8 + c", "((a * (b as _)) + c)"},
        ShapeCase{"&a + b", "((&a) + b)"}, ShapeCase{"&mut a[0]", "(&mut (a[0]))"},
        ShapeCase{"&&a", "(&(&a))"}, ShapeCase{"&raw const a", "(&raw const a)"},
        ShapeCase{"&raw mut a.b", "(&raw mut (a.b))"}, ShapeCase{"&raw", "(&raw)"},
        ShapeCase{"a..b", "(a..b)"}, ShapeCase{"..", "(..)"}, ShapeCase{"..=b", "(..=b)"},
        ShapeCase{"a..", "(a..)"}, ShapeCase{"a + 1..b * 2", "((a + 1)..(b * 2))"},
        ShapeCase{"a || b..c", "((a || b)..c)"}, ShapeCase{"x = a..b", "(x = (a..b))"},
        ShapeCase{"x.0.1", "((x.0).1)"}, ShapeCase{"x.0 .1", "((x.0).1)"},
        ShapeCase{"f(a)(b)[c].d", "((((f call 1) call 1)[c]).d)"},
        ShapeCase{"a.b::<u8>(c, d).await?", "(((a.b()).await)?)"},
        ShapeCase{"let Some(x) = y && z", "((let _ = y) && z)"},
        ShapeCase{"let a = b == c && d", "((let _ = (b == c)) && d)"},
        ShapeCase{"|x| x + 1", "(|| (x + 1))"}, ShapeCase{"a = || b = c", "(a = (|| (b = c)))"},
        ShapeCase{"return a + b", "(return (a + b))"}, ShapeCase{"(a + b) * c", "(((a + b)) * c)"},
        ShapeCase{"\u00aba + b\u00bb * c", "(«(a + b)» * c)"}, ShapeCase{"-\u00ab-1\u00bb", "(-«(-1)»)"}));

Printed expr(std::string_view text) {
    return grammar_fixture::round_trip(
        text, [](qv::Cursor &c, qv::Arena &a) { return parse_expr(c, a); },
        [](Expr *e, qv::Printer &out) { print_expr(*e, out); });
}

class ExprRoundTrip : public testing::TestWithParam<const char *> {};

// Printing gives the input back token for token with their spans. Spacing
// may differ: a syntax token's last character prints alone even where the
// input joined it to the next one (`::<`).
TEST_P(ExprRoundTrip, PrintsBackAsParsed) {
    // After a failed parse the output is an error message, which cannot equal the rendered source,
    // so the comparison also catches inputs that are refused.
    Printed p = expr(GetParam());
    EXPECT_EQ(grammar_fixture::without_joints(p.output), grammar_fixture::without_joints(p.source));
}

// Operators of several characters print one token per character, joint but
// the last; `&&` read as two references keeps each `&` as it came.
TEST(ExprPunct, MultiCharacterOperatorsPrintJointButTheLast) {
    // The characters of `<<=` sit in columns 3, 4 and 5, and each token must keep its own column.
    // The `~` marks a joint token and is missing on the closing `=`.
    EXPECT_EQ(expr("a <<= b").output, "a@1:1 <~@1:3 <~@1:4 =@1:5 b@1:7");
    EXPECT_EQ(expr("a..=b").output, "a@1:1 .~@1:2 .~@1:3 =@1:4 b@1:5");
    EXPECT_EQ(expr("a != b").output, "a@1:1 !~@1:3 =@1:4 b@1:6");
    EXPECT_EQ(expr("&&x").output, "&~@1:1 &@1:2 x@1:3");
}

// Many rows come in pairs that differ by little, such as `(a)` and `(1,)`, or `[1, 2,]` with its
// trailing comma, because the printer must give back exactly the separators that were read. The
// match rows mix arms that end in a comma with block arms that need none.
INSTANTIATE_TEST_SUITE_P(
    Forms, ExprRoundTrip,
    testing::Values(
        "1", "-1", "true", "'c'", "b\"x\"", "1u8 + 2.5e3f64", "a::b::<T>::c", "::std::mem::swap", "<T as Tr>::f",
        "<[u8]>::len", "Self::new", "self.x", "{ 1 }", "unsafe { f() }", "async { 1 }", "async move { x }",
        "const { 1 + 1 }", "'a: { break 'a 1; }", "if a { b } else if c { d } else { e }",
        "if let Some(x) = y && let Ok(z) = x && z > 0 {}", "match x { 1 | 2 => a, #[cfg(x)] _ if b => {} y => c }",
        "match x { _ => {} }", "loop { break; }", "'l: while a { continue 'l; }", "while let Some(x) = it.next() {}",
        "'o: for (i, x) in v.iter().enumerate() { break 'o; }", "break", "return", "x?.y.await",
        "v.iter().map(|x| x * 2).collect::<Vec<_>>()", "x.0.1", "t.0", "a[b][c]", "!*&mut x", "&raw const x",
        "x as *const u8 as usize", "a..=b", "..", "a..", "..b", "|| 1", "|a, b| a + b", "move |x: u8| -> u8 { x }",
        "async move || {}", "|(a, b): (u8, u8), [c, ..]: [u8; 2]| a", "|#[attr] x| x", "()", "(1,)", "(1, 2, 3,)",
        "(a)", "[]", "[1, 2,]", "[0u8; 4]", "[[0; N]; M]", "S { a, b: 1, ..s }", "S { 0: a, 1: b }", "S {}",
        "S { .. }", "Enum::V { x: 1 }", "<S as Tr>::Assoc { x: 1 }", "vec![1, 2]", "format!(\"{}\", x)",
        "m! { a b c }", "a += b", "a <<= 1", "a >>= b", "a ^= b", "a != b", "x & &y", "x && &y", "#[a] x",
        "f(#[a] x, y)", "\u00ab1 + 2\u00bb * 3", "a = b = c", "x = a < b", "a < -b", "f::<{ N + 1 }>()"));

struct ErrorCase {
    const char *text;
    const char *error;
};

class ExprError : public testing::TestWithParam<ErrorCase> {};

TEST_P(ExprError, NamesTheOffendingToken) { EXPECT_EQ(expr(GetParam().text).output, GetParam().error); }

// `site` stands for the call site, used when the text itself runs out, as in `a +`. Inside a
// delimiter the end is placed at the closing token: in `S { a: }` that is the brace in column 8.
// `(a b)` differs from `[1 2]` in that the parse succeeds and the leftover `b` is found afterwards
// through the state's unread token.
INSTANTIATE_TEST_SUITE_P(
    Table, ExprError,
    testing::Values(ErrorCase{"a +", "error unexpected end of input, expected an expression at site"},
                    ErrorCase{"a + fn", "error expected an expression at 1:5"},
                    ErrorCase{"(a b)", "unread token at 1:4"}, ErrorCase{"[1 2]", "error expected `,` at 1:4"},
                    ErrorCase{"f(a b)", "error expected `,` at 1:5"}, ErrorCase{"x.", "error unexpected end of input, expected identifier or integer at site"},
                    ErrorCase{"x.y::<u8>", "error unexpected end of input, expected parentheses at site"},
                    ErrorCase{"S { a: }", "error unexpected end of input, expected an expression at 1:8"},
                    ErrorCase{"'a: x", "error expected `loop`, `while`, `for` or a block after a label at 1:5"},
                    ErrorCase{"|x| -> u8 x", "error expected curly braces at 1:11"},
                    ErrorCase{"if a {} else", "error unexpected end of input, expected curly braces at site"},
                    ErrorCase{"if a {} else x {}", "error expected curly braces at 1:14"},
                    ErrorCase{"match x { a => b c => d }", "error expected `,` at 1:18"}));

// A struct literal is no operand where a block follows: the braces are the
// block's.
TEST(ExprNoStruct, BracesAfterAPathInAConditionAreTheBlock) {
    Printed p = grammar_fixture::round_trip(
        "if x == S { a } else { b }", [](qv::Cursor &c, qv::Arena &a) { return parse_expr(c, a); },
        [](Expr *e, qv::Printer &out) {
            // The kind must be settled before the casts below. A failed ASSERT leaves only this
            // callback, so nothing is printed and the comparison after it fails as well.
            ASSERT_EQ(e->kind, ExprKind::If);
            const auto &cond = *static_cast<const IfExpr &>(*e).cond;
            ASSERT_EQ(cond.kind, ExprKind::Binary);
            // Had `S { a }` been read as a literal, the right operand would not be a plain path
            // and the `if` would have lost its block.
            EXPECT_EQ(static_cast<const BinaryExpr &>(cond).rhs->kind, ExprKind::Path);
            print_expr(*e, out);
        });
    EXPECT_EQ(p.output, p.source);
    // Inside parentheses the literal is allowed again.
    EXPECT_EQ(shape("for x in (S { a }) {}").substr(0, 3), "for");
    // Loops and matches fall to the source printer, so a prefix is enough to show success: a
    // failed parse would start with `error`.
    EXPECT_EQ(shape("match (S { a }) { _ => 1 }").substr(0, 5), "match");
}

} // namespace
