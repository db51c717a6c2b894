/*
 * Checks the test host's own tools: the lexer, which turns source text into a flat token stream
 * plus a table of spans, and Host, which loads an argument and an item and renders input and
 * output as text. The table tests send a source through the lexer and compare a complete
 * rendering, literal or error message. Others look at token fields, print a stream as source and
 * lex it again, or feed in random text and check the structure of what is accepted. The last tests
 * build output entries by hand to exercise the renderer alone.
 */
#include "host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_view_literals;
using qv::testhost::Host;
using qv::testhost::lex;
using qv::testhost::lex_with_span;
using qv::testhost::Origin;
using qv::testhost::SpanStyle;
using qv::testhost::SpanTable;
using qv::testhost::Stream;

// Serves both LexStarts and LexRanges. The suite picks the span style, so `rendered` must be
// written in the style of the table it stands in.
struct LexCase {
    const char *name;
    std::string_view source;
    std::string_view rendered;
};

// Starts from an empty stream and span table, so each row is independent. A lexer error comes back
// as a string starting with `error `, which makes an unexpected failure show its message in the
// comparison.
std::string lexed(std::string_view source, SpanStyle style) {
    Stream stream;
    SpanTable spans;
    if (auto error = lex(source, Origin::Item, stream, spans)) return "error " + error->to_string();
    return render_stream(stream, spans, style);
}

std::string case_name(const ::testing::TestParamInfo<LexCase> &info) { return info.param.name; }

// Token boundaries and spacing as the compiler hands them to a macro.
class LexStarts : public ::testing::TestWithParam<LexCase> {};

// In this style a token prints as text, `~` if joint, then `@line:column` counted from 1. A
// closing delimiter prints without a position.
TEST_P(LexStarts, RendersTokensAtTheirStarts) {
    EXPECT_EQ(lexed(GetParam().source, SpanStyle::Start), GetParam().rendered);
}

// For `a::b` the first colon is joint because another punctuation character follows, and the
// second is not because `b` does. Columns count characters, not bytes: in ColumnsCountCharacters
// the first identifier takes five bytes but two columns, so after a space the next token is at
// 1:4. In TupleFields, `x.0.1` gives a dot and then the single number `0.1`, so splitting it into
// two fields is left to whoever reads the tokens.
const LexCase kStartCases[] = {
    {"Path", "a::b", "a@1:1 :~@1:2 :@1:3 b@1:4"},
    {"Underscore", "_ _x x_", "_@1:1 _x@1:3 x_@1:6"},
    {"RawIdentifiers", "r#fn r#_ r#self r", "r#fn@1:1 r#_@1:6 r#self@1:10 r@1:17"},
    {"DollarCrate", "$crate::x $ crate $crate_x",
     "$crate@1:1 :~@1:7 :@1:8 x@1:9 $@1:11 crate@1:13 $@1:19 crate_x@1:20"},
    // Joint means another punctuation character follows at once, operator
    // or not; an apostrophe, a comment, a group or a space ends it.
    {"JointBeforePunctuation", "+= +$ a+-b ..= #!", "+~@1:1 =@1:2 +~@1:4 $@1:5 a@1:7 +~@1:8 -@1:9 b@1:10 .~@1:12 .~@1:13 "
                                                    "=@1:14 #~@1:16 !@1:17"},
    {"AloneBeforeOthers", "+c &'a +() #[x] +/*c*/- +//c\n- -\"s\" +$crate",
     "+@1:1 c@1:2 &@1:4 '~@1:5 a@1:5 +@1:8 (@1:9 ) #@1:12 [@1:13 x@1:14 ] +@1:17 -@1:23 +@1:25 -@2:1 -@2:3 "
     "\"s\"@2:4 +@2:8 $crate@2:9"},
    {"Lifetimes", "'a 'static '_ 'r#fn", "'~@1:1 a@1:1 '~@1:4 static@1:4 '~@1:12 _@1:12 '~@1:15 r#fn@1:15"},
    {"CharsNotLifetimes", R"('a' '\n' '\'' '\u{1F600}' 'é' 'a'suf '"')",
     R"('a'@1:1 '\n'@1:5 '\''@1:10 '\u{1F600}'@1:15 'é'@1:27 'a'suf@1:31 '"'@1:38)"},
    {"ByteChars", R"(b'a' b'\x80' b'\'')", R"(b'a'@1:1 b'\x80'@1:6 b'\''@1:14)"},
    {"Integers", "1u8 0x1F 0o17 0b1_0 0_ 1__ 0xffu8 1foo",
     "1u8@1:1 0x1F@1:5 0o17@1:10 0b1_0@1:15 0_@1:21 1__@1:24 0xffu8@1:28 1foo@1:35"},
    {"Floats", "1e10 1E+5 1e-3 1e_3 1.0f32 1. 1_000.000_1e-1_0f64 1.0u8",
     "1e10@1:1 1E+5@1:6 1e-3@1:11 1e_3@1:16 1.0f32@1:21 1.@1:28 1_000.000_1e-1_0f64@1:31 1.0u8@1:51"},
    // A dot followed by a dot or an identifier stays out of the number.
    {"DotsAfterNumbers", "1.foo() 1..2 1._0 2.e3 1.0.1",
     "1@1:1 .@1:2 foo@1:3 (@1:6 ) 1@1:9 .~@1:10 .@1:11 2@1:12 1@1:14 .@1:15 _0@1:16 2@1:19 .@1:20 e3@1:21 "
     "1.0@1:24 .@1:27 1@1:28"},
    {"TupleFields", "x.0.1 x.1.2.3 x.0e1",
     "x@1:1 .@1:2 0.1@1:3 x@1:7 .@1:8 1.2@1:9 .@1:12 3@1:13 x@1:15 .@1:16 0e1@1:17"},
    {"Strings", R"("a\"b" "\\" "x"suf "é" x)", R"("a\"b"@1:1 "\\"@1:8 "x"suf@1:13 "é"@1:20 x@1:24)"},
    {"StringOverLines", "\"one\ntwo\\\n   three\" x", "\"one\ntwo\\\n   three\"@1:1 x@3:11"},
    {"RawStrings", R"##(r"a\" r#"a"b"# r##"x"#y"## r"s"suf)##",
     R"##(r"a\"@1:1 r#"a"b"#@1:7 r##"x"#y"##@1:16 r"s"suf@1:28)##"},
    {"ByteAndCStrings", R"##(b"a\x80" br"y" br#"z"# c"z\u{e9}" cr#"w"#)##",
     R"##(b"a\x80"@1:1 br"y"@1:10 br#"z"#@1:16 c"z\u{e9}"@1:24 cr#"w"#@1:35)##"},
    {"Comments", "a /* x /* y */ z */ b // c\nd", "a@1:1 b@1:21 d@2:1"},
    {"PlainCommentsLookingLikeDocs", "//// a\n/*** b */ /**/ /***/ x", "x@2:22"},
    {"OuterLineDoc", "/// hi\nfn", "#@1:1 [@1:1 doc@1:1 =@1:1 \" hi\"@1:1 ] fn@2:1"},
    {"InnerLineDoc", "//!hi", "#@1:1 !@1:1 [@1:1 doc@1:1 =@1:1 \"hi\"@1:1 ]"},
    {"EmptyLineDoc", "///", "#@1:1 [@1:1 doc@1:1 =@1:1 \"\"@1:1 ]"},
    {"OuterBlockDoc", "x /** a\n  b */", "x@1:1 #@1:3 [@1:3 doc@1:3 =@1:3 \" a\\n  b \"@1:3 ]"},
    {"InnerBlockDoc", "/*! c */", "#@1:1 !@1:1 [@1:1 doc@1:1 =@1:1 \" c \"@1:1 ]"},
    {"NestedBlockDoc", "/** a /* b */ c */", "#@1:1 [@1:1 doc@1:1 =@1:1 \" a /* b */ c \"@1:1 ]"},
    {"Groups", "f(a[b]{c})", "f@1:1 (@1:2 a@1:3 [@1:4 b@1:5 ] {@1:7 c@1:8 } )"},
    {"EmptyGroups", "() [] {}", "(@1:1 ) [@1:4 ] {@1:7 }"},
    {"NoneGroups", "\u00AB x \u00AB\u00BB \u00BB", "\u00AB@1:1 x@1:3 \u00AB@1:5 \u00BB \u00BB"},
    {"ColumnsCountCharacters", "\u00E9\u20AC \u00FC \"\U0001F600\" y", "\u00E9\u20AC@1:1 \u00FC@1:4 \"\U0001F600\"@1:6 y@1:10"},
    {"LineStarts", "a\n  b\r\nc\td", "a@1:1 b@2:3 c@3:1 d@3:3"},
    {"Empty", "", ""},
};

// The prefix `Lexer` is shared by several instantiations. The full names stay distinct because the
// suite name follows it, as in `Lexer/LexStarts.RendersTokensAtTheirStarts/Path`.
INSTANTIATE_TEST_SUITE_P(Lexer, LexStarts, ::testing::ValuesIn(kStartCases), case_name);

// Whole source ranges, end exclusive.
class LexRanges : public ::testing::TestWithParam<LexCase> {};

// Unlike the start style, this one also prints a position on closing delimiters, so a wrong close
// span shows up here.
TEST_P(LexRanges, RendersTokenRanges) {
    EXPECT_EQ(lexed(GetParam().source, SpanStyle::Range), GetParam().rendered);
}

const LexCase kRangeCases[] = {
    {"LifetimeCoversBothTokens", "'ab", "'~@1:1-1:4 ab@1:1-1:4"},
    {"RawLifetime", "'r#a", "'~@1:1-1:5 r#a@1:1-1:5"},
    {"RawIdentifierIncludesPrefix", "r#fn", "r#fn@1:1-1:5"},
    {"GroupShowsOpenAndClose", "( x\n)", "(@1:1-1:2 x@1:3-1:4 )@2:1-2:2"},
    {"DocCoversComment", "/** a\n b */ x", "#@1:1-2:6 [@1:1-2:6 doc@1:1-2:6 =@1:1-2:6 \" a\\n b \"@1:1-2:6 ]@1:1-2:6 x@2:7-2:8"},
    {"LineDocStopsAtLineEnd", "/// x\ny", "#@1:1-1:6 [@1:1-1:6 doc@1:1-1:6 =@1:1-1:6 \" x\"@1:1-1:6 ]@1:1-1:6 y@2:1-2:2"},
    {"MultibyteCharacters", "\u00E9\u00E9 'x'", "\u00E9\u00E9@1:1-1:3 'x'@1:4-1:7"},
};

INSTANTIATE_TEST_SUITE_P(Lexer, LexRanges, ::testing::ValuesIn(kRangeCases), case_name);

// Rawness lives in the flags and not in the text, so code comparing identifier text must look at
// the flag to tell `r#match` from `match`. The span still covers the prefix, as
// RawIdentifierIncludesPrefix shows.
TEST(Lexer, RawIdentifierTextHasNoPrefix) {
    Stream s;
    SpanTable spans;
    ASSERT_FALSE(lex("r#match match", Origin::Item, s, spans));
    ASSERT_EQ(s.tokens.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(s.tokens[i].kind, QV_IDENT);
        // Token text is an offset and a length into the stream's arena, so it can be read only
        // together with the stream that owns it.
        EXPECT_EQ(std::string_view(s.arena).substr(s.tokens[i].text, s.tokens[i].text_len), "match");
    }
    EXPECT_EQ(s.tokens[0].flags, QV_FLAG_RAW);
    EXPECT_EQ(s.tokens[1].flags, 0);
}

// A group is one token followed directly by its contents. `extent` counts all the tokens inside,
// nested ones included, so the next sibling of the token at index i is at i + 1 + extent.
TEST(Lexer, GroupsRecordExtentAndThreeSpans) {
    Stream s;
    SpanTable spans;
    ASSERT_FALSE(lex("(a [b] c) d", Origin::Item, s, spans));
    // The six are `(`, `a`, `[`, `b`, `c` and `d`; a closing delimiter has no token of its own.
    // The outer extent is 4, so the token after the group is at 0 + 1 + 4 = 5, which is `d`.
    ASSERT_EQ(s.tokens.size(), 6u);
    const qv_token &outer = s.tokens[0];
    EXPECT_EQ(outer.kind, QV_GROUP);
    EXPECT_EQ(outer.delim, QV_PAREN);
    EXPECT_EQ(outer.extent, 4u);
    EXPECT_EQ(outer.text_len, 0u);
    EXPECT_EQ(render_span(spans, outer.span), "1:1-1:10");
    EXPECT_EQ(render_span(spans, outer.open), "1:1-1:2");
    EXPECT_EQ(render_span(spans, outer.close), "1:9-1:10");
    const qv_token &inner = s.tokens[2];
    EXPECT_EQ(inner.delim, QV_BRACKET);
    EXPECT_EQ(inner.extent, 1u);
    EXPECT_EQ(render_span(spans, inner.span), "1:4-1:7");
}

// Each guillemet is two bytes in UTF-8 but one column. The text has seven characters, so the
// closing mark spans 1:7 to 1:8. The extent 3 covers `1`, `+` and `2`.
TEST(Lexer, NoneGroupNotation) {
    Stream s;
    SpanTable spans;
    ASSERT_FALSE(lex("\u00AB1 + 2\u00BB", Origin::Item, s, spans));
    ASSERT_EQ(s.tokens.size(), 4u);
    EXPECT_EQ(s.tokens[0].delim, QV_NONE);
    EXPECT_EQ(s.tokens[0].extent, 3u);
    EXPECT_EQ(render_span(spans, s.tokens[0].open), "1:1-1:2");
    EXPECT_EQ(render_span(spans, s.tokens[0].close), "1:7-1:8");
    EXPECT_EQ(render_span(spans, s.tokens[0].span), "1:1-1:8");
}

// Every token of a doc comment carries the one span of the comment, and no
// punctuation of it is joint.
TEST(Lexer, DocCommentTokensShareTheCommentSpan) {
    Stream s;
    SpanTable spans;
    ASSERT_FALSE(lex("x //! d\n", Origin::Item, s, spans));
    // `x`, then `#`, `!`, the bracket group, `doc`, `=` and the literal. Index 3 is therefore the
    // group, and its extent is 3.
    ASSERT_EQ(s.tokens.size(), 7u);
    const qv_span span = s.tokens[1].span;
    for (std::size_t i = 1; i < s.tokens.size(); ++i) {
        EXPECT_EQ(s.tokens[i].span, span) << i;
        // Written out by hand, the `#` of `#!` would be joint; the one made from a comment must
        // not be.
        EXPECT_EQ(s.tokens[i].flags, 0) << i;
    }
    EXPECT_EQ(s.tokens[3].open, span);
    EXPECT_EQ(s.tokens[3].close, span);
    EXPECT_EQ(s.tokens[3].extent, 3u);
    // `//! d` is five characters starting at column 3, so the end is column 8 and the line feed is
    // left out.
    EXPECT_EQ(render_span(spans, span), "1:3-1:8");
}

// `literal` is the token's entire text, with its quotes and with escapes as they are spelled in
// source.
struct DocCase {
    const char *name;
    std::string_view source;
    std::string_view literal;
};

class DocLiteral : public ::testing::TestWithParam<DocCase> {};

// The literal is the escaped comment text, as the compiler writes it: a
// plain string literal that also escapes the apostrophe.
TEST_P(DocLiteral, EscapesTheCommentText) {
    Stream s;
    SpanTable spans;
    ASSERT_FALSE(lex(GetParam().source, Origin::Item, s, spans));
    // Guards the index below: with an empty stream, size() - 1 would wrap round to a huge value.
    ASSERT_GE(s.tokens.size(), 4u);
    // The sources end with their comment, and the closing bracket has no token, so the literal is
    // the last one.
    const qv_token &lit = s.tokens[s.tokens.size() - 1];
    ASSERT_EQ(lit.kind, QV_LITERAL);
    EXPECT_EQ(std::string_view(s.arena).substr(lit.text, lit.text_len), GetParam().literal);
}

std::string doc_case_name(const ::testing::TestParamInfo<DocCase> &info) { return info.param.name; }

const DocCase kDocCases[] = {
    {"QuotesAndBackslash", R"(/// a "q" \ b)", R"(" a \"q\" \\ b")"},
    {"Apostrophe", "///'x'", R"("\'x\'")"},
    {"Tab", "///\tx", R"("\tx")"},
    {"NonAsciiKept", "/// \u00E9 \U0001F600", "\" \u00E9 \U0001F600\""},
    {"CombiningMarkEscaped", "///e\u0301", R"("e\u{301}")"},
    {"BlockNewline", "/** a\n*/", R"(" a\n")"},
    {"CrLfIsLineFeed", "/** a\r\nb */", R"(" a\nb ")"},
    {"LineDocBeforeCrLf", "/// a\r\n", R"(" a")"},
    {"EmptyInnerBlock", "/*!*/", R"("")"},
};

INSTANTIATE_TEST_SUITE_P(Lexer, DocLiteral, ::testing::ValuesIn(kDocCases), doc_case_name);

struct ErrorCase {
    const char *name;
    std::string_view source;
    std::string_view error;
};

class LexErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(LexErrors, ReportsMessageAtLineAndColumn) {
    Stream s;
    SpanTable spans;
    auto error = lex(GetParam().source, Origin::Item, s, spans);
    // Must be fatal, because the next line reads through the optional.
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->to_string(), GetParam().error);
}

std::string error_case_name(const ::testing::TestParamInfo<ErrorCase> &info) { return info.param.name; }

// The position depends on the kind of error. An unterminated literal or comment is reported where
// it starts, and an unclosed delimiter at the innermost open one, so `(` at 2:3 is named and not
// the earlier `{`. A bad escape is reported at its backslash, column 5 in `x "a\q"`, and a bad
// digit at the digit, column 5 in `0b102`. NulByte needs the `sv` suffix: a plain literal
// converted to a string_view would stop at the NUL.
const ErrorCase kErrorCases[] = {
    {"MismatchedClose", "( ]", "1:3: mismatched closing delimiter: `]`"},
    {"UnexpectedClose", "a )", "1:3: unexpected closing delimiter: `)`"},
    {"UnclosedInnermost", "fn f() {\n  (x", "2:3: unclosed delimiter `(`"},
    {"NoneGroupMismatch", "\u00AB x )", "1:5: mismatched closing delimiter: `)`"},
    {"StrayNoneClose", "\u00BB", "1:1: unexpected closing delimiter: `\u00BB`"},
    {"Backslash", "x \\ y", "1:3: unknown start of token: \\"},
    {"Backtick", "a`b", "1:2: unknown start of token: `"},
    {"ControlCharacter", "a\x01", "1:2: unknown start of token: \\u{1}"},
    {"NulByte", "a\0b"sv, "1:2: unknown start of token: \\u{0}"},
    {"InvalidUtf8", "a\n \xff", "2:2: invalid UTF-8"},
    {"TruncatedUtf8", "\xc3", "1:1: invalid UTF-8"},
    {"SurrogateUtf8", "x\xed\xa0\x80", "1:2: invalid UTF-8"},
    {"OverlongUtf8", "\xc0\xaf", "1:1: invalid UTF-8"},
    {"UnterminatedString", "x \"abc", "1:3: unterminated double quote string"},
    {"UnterminatedEscapedQuote", "\"abc\\\"", "1:1: unterminated double quote string"},
    {"UnterminatedRawString", "r#\"abc\"", "1:1: unterminated raw string"},
    {"RawStringBadDelimiter", "r# x", "1:3: found invalid character; only `#` is allowed in raw string delimitation"},
    {"UnterminatedChar", "'\\n", "1:1: unterminated character literal"},
    {"UnterminatedByte", "b'a", "1:1: unterminated byte constant"},
    {"UnterminatedBlockComment", "a /* b /* c */", "1:3: unterminated block comment"},
    {"UnterminatedBlockDoc", "/** a", "1:1: unterminated block comment"},
    {"EmptyChar", "''", "1:1: empty character literal"},
    {"MultiCharLiteral", "'ab'", "1:1: character literal may only contain one codepoint"},
    {"UnescapedQuoteChar", "'''", "1:1: character constant must be escaped: `'`"},
    {"UnknownEscape", "x \"a\\q\"", "1:5: unknown character escape: `q`"},
    {"HexEscapeOutOfRange", "'\\x80'", "1:2: out of range hex escape"},
    {"ShortHexEscape", "\"\\x4\"", "1:2: invalid hex escape"},
    {"SurrogateEscape", "'\\u{D800}'", "1:2: invalid unicode character escape"},
    {"EscapeBeyondUnicode", "'\\u{110000}'", "1:2: invalid unicode character escape"},
    {"OverlongEscape", "\"\\u{1234567}\"", "1:2: overlong unicode escape"},
    {"EmptyUnicodeEscape", "\"\\u{}\"", "1:2: empty unicode escape"},
    {"UnbracedUnicodeEscape", "\"\\u1234\"", "1:2: incorrect unicode escape sequence"},
    {"UnicodeEscapeInByte", "b'\\u{1}'", "1:3: unicode escape in byte string"},
    {"NonAsciiByteString", "b\"\u00E9\"", "1:3: non-ASCII character in byte string literal"},
    {"NonAsciiRawByteString", "br\"a\u00E9\"", "1:5: non-ASCII character in raw byte string literal"},
    {"NulInCString", "c\"\\0\"", "1:3: null characters in C string literals are not supported"},
    {"NoDigitsAfterBase", "0x", "1:1: no valid digits found for number"},
    {"EmptyExponent", "1e", "1:1: expected at least one digit in exponent"},
    {"EmptySignedExponent", "1.5e+x", "1:1: expected at least one digit in exponent"},
    {"HexFloat", "0x1.0", "1:1: hexadecimal float literal is not supported"},
    {"BinaryDigit", "0b102", "1:5: invalid digit for a base 2 literal"},
    {"OctalDigit", "0o78", "1:4: invalid digit for a base 8 literal"},
    {"UnknownStringPrefix", "x\"a\"", "1:1: prefix `x` is unknown"},
    {"UnknownCharPrefix", "c'a'", "1:1: prefix `c` is unknown"},
    {"LifetimeStartsWithNumber", "'1a", "1:1: lifetimes cannot start with a number"},
    {"BareCrInDoc", "/// a\rb", "1:1: bare CR not allowed in doc comment"},
    {"ErrorOnLaterLine", "a\n  b \\", "2:5: unknown start of token: \\"},
};

INSTANTIATE_TEST_SUITE_P(Lexer, LexErrors, ::testing::ValuesIn(kErrorCases), error_case_name);

// Lexes twice into the same stream and table. In `c (d` the fault shows only at the end of input,
// after good tokens have been read, so a failing call must leave no trace of them in either
// object.
TEST(Lexer, FailureAppendsNothing) {
    Stream s;
    SpanTable spans;
    ASSERT_FALSE(lex("a (b)", Origin::Item, s, spans));
    const std::string before = render_stream(s, spans, SpanStyle::Range);
    // The size is compared as well because a leftover span that no token refers to would not
    // appear in the rendering.
    const std::size_t table = spans.size();
    ASSERT_TRUE(lex("c (d", Origin::Item, s, spans));
    EXPECT_EQ(spans.size(), table);
    EXPECT_EQ(render_stream(s, spans, SpanStyle::Range), before);
}

// lex_with_span takes one ready-made span and no table, so every token, and both delimiters of a
// group, must carry that span.
TEST(Lexer, FixedSpanForEveryToken) {
    Stream s;
    ASSERT_FALSE(lex_with_span("'a (x) /// d", SpanTable::kLexed, s));
    // An empty table is enough for rendering, since kLexed is a reserved span that prints as `lex`
    // without having been added.
    SpanTable spans;
    EXPECT_EQ(render_stream(s, spans, SpanStyle::Range),
              "'~@lex a@lex (@lex x@lex )@lex #@lex [@lex doc@lex =@lex \" d\"@lex ]@lex");
    for (const qv_token &t : s.tokens) {
        EXPECT_EQ(t.span, SpanTable::kLexed);
        if (t.kind == QV_GROUP) {
            EXPECT_EQ(t.open, SpanTable::kLexed);
            EXPECT_EQ(t.close, SpanTable::kLexed);
        }
    }
}

// The prefix tells the origins of an error apart: item text gives a bare `1:3`, argument text
// `arg1:1`, and text lexed with a fixed span `lex 1:1`.
TEST(Lexer, ErrorsFromFixedSpanTextSayLex) {
    Stream s;
    auto error = lex_with_span("\"", SpanTable::kLexed, s);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->to_string(), "lex 1:1: unterminated double quote string");
}

// Printing a stream back as source and lexing it again keeps every token,
// its spacing and the groups.
TEST(Lexer, SourceRoundTrip) {
    // The rows gather places where spacing matters: multi-character operators, lifetimes beside
    // character literals, numbers next to dots, and doc comments, which print back as attribute
    // tokens.
    const std::string_view sources[] = {
        "pub(crate) fn f<'a, T: ?Sized>(x: &'a mut T) -> Option<&'a T> where T: 'a { x.0.1 += 1u8; }",
        "#[doc = \"x\"] /// y\n//! z\nstruct S;",
        "a::b::<c>() => ..= <<= $crate::m! { r#fn 'r#a b'x' br#\"q\"# cr\"w\" 1.0e-3f64 \u00AB1 + 2\u00BB }",
        "x.0.1 1.foo() 1.",
        "- -\"s\" +/*c*/- &'a *'b' ! !=",
    };
    for (std::string_view source : sources) {
        Stream first;
        SpanTable spans;
        ASSERT_FALSE(lex(source, Origin::Item, first, spans)) << source;
        const std::string printed = stream_source(first);
        Stream second;
        auto error = lex(printed, Origin::Item, second, spans);
        // Reading `error->` in the message is fine, because GoogleTest evaluates the streamed part
        // only when the assertion fails.
        ASSERT_FALSE(error) << printed << ": " << error->to_string();
        // Spans are left out because the printed text places its tokens at other columns than the
        // source did.
        EXPECT_EQ(render_stream(second, spans, SpanStyle::None), render_stream(first, spans, SpanStyle::None))
            << printed;
    }
}

// A joint character prints with no space after it and other tokens are set apart by one space. The
// apostrophe of a lifetime is joint, so `'x` holds together, while `&` before `'y` is not and gets
// a space.
TEST(Lexer, SourceGluesOnlyJointPunctuation) {
    Stream s;
    SpanTable spans;
    ASSERT_FALSE(lex("a::b+=(c)'x &'y #[d]", Origin::Item, s, spans));
    EXPECT_EQ(stream_source(s), "a :: b += ( c ) 'x & 'y # [ d ]");
}

// Arbitrary bytes must never crash the lexer; whatever it accepts must be
// a well-formed flat stream.
void expect_well_formed(const Stream &s, const SpanTable &spans) {
    // A stack of the end indexes of the groups now open, with the stream's size at the bottom. For
    // `(a [b] c) d` it starts as 6; index 0 pushes 5, index 2 pushes 4, index 4 pops the 4 and
    // index 5 pops the 5. The loop's index never reaches the size, so the bottom entry stays and
    // back() is valid.
    std::vector<std::size_t> ends{s.tokens.size()};
    for (std::size_t i = 0; i < s.tokens.size(); ++i) {
        while (ends.back() == i) ends.pop_back();
        const qv_token &t = s.tokens[i];
        // The sum is taken in std::size_t, so an offset held in a narrower type cannot wrap round
        // and pass.
        ASSERT_LE(std::size_t{t.text} + t.text_len, s.arena.size());
        ASSERT_NE(spans.find(t.span), nullptr);
        if (t.kind == QV_GROUP) {
            // A group may end together with the one around it but not after it, otherwise skipping
            // by extent would jump out of the parent.
            ASSERT_LE(i + 1 + t.extent, ends.back());
            ASSERT_NE(spans.find(t.open), nullptr);
            ASSERT_NE(spans.find(t.close), nullptr);
            ends.push_back(i + 1 + t.extent);
        } else {
            // Even an empty doc comment passes, since its literal still has the two quotes.
            ASSERT_GT(t.text_len, 0u);
        }
    }
}

TEST(Lexer, ArbitraryInputNeverBreaksIt) {
    // Fragments that open, close or cut short a token: lone quotes, literal prefixes, comment
    // marks, half an escape and truncated UTF-8. Joined at random they get past the first
    // character more often than plain bytes would.
    const std::string_view pieces[] = {
        "(", ")", "[", "]", "{", "}", "\u00AB", "\u00BB", "'", "\"", "r#", "#", "b", "c", "r", "br", "cr", "\\",
        "/", "*", "/*", "*/", "//", "///", "//!", "/**", "\n", "\r", " ", "0", "1", "x", "e", "_", ".", "u{",
        "}", "$crate", "$", "!", "=", "\xff", "\xc3", "\xe2\x80", "\u00E9", "\0"sv, "0x", "0b", "'a", "'\\",
    };
    // The fixed seed makes a run repeatable with the same standard library; the distributions
    // themselves may differ between libraries.
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 24);
    // Draws an int and casts later, because the standard does not allow character types as the
    // result type of uniform_int_distribution.
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 20000; ++round) {
        std::string source;
        for (int n = length(random); n > 0; --n) {
            // One round in four, 5000 of the 20000, uses raw bytes; the others join pieces. A
            // length of 0 tests the empty source.
            if (round % 4 == 0) {
                source += static_cast<char>(byte(random));
            } else {
                source += pieces[pick(random)];
            }
        }
        Stream s;
        SpanTable spans;
        if (auto error = lex(source, Origin::Item, s, spans)) {
            // The stream is new in each round, so anything in it after an error was left there by
            // the failed call.
            EXPECT_TRUE(s.tokens.empty());
            EXPECT_GE(error->at.line, 1u);
            continue;
        }
        expect_well_formed(s, spans);
        // A fatal assertion inside expect_well_formed returns only from that helper. This check
        // stops the loop at the first bad stream and prints the source that caused it.
        if (::testing::Test::HasFatalFailure()) {
            ADD_FAILURE() << "source: " << source;
            return;
        }
    }
}

// Argument and item share one token array and one arena, argument first. Here index 0 is `foo` and
// 1 to 4 are `fn`, `f`, `(` and `{`, so the item starts at arg_len. Output entries that copy a
// token count in this same numbering.
TEST(Host, LoadsArgumentThenItem) {
    Host host;
    ASSERT_FALSE(host.load("foo", "fn f() {}"));
    const qv_input &in = host.input();
    EXPECT_EQ(in.arg_len, 1u);
    EXPECT_EQ(in.item_len, 4u);
    EXPECT_EQ(in.call_site, SpanTable::kCallSite);
    EXPECT_EQ(host.render_argument(), "foo@arg1:1");
    EXPECT_EQ(host.render_item(), "fn@1:1 f@1:4 (@1:5 ) {@1:8 }");
    EXPECT_EQ(host.render_span(in.tokens[0].span), "arg1:1-1:4");
    EXPECT_EQ(std::string_view(in.arena, in.arena_len).substr(in.tokens[1].text, in.tokens[1].text_len), "fn");
}

TEST(Host, LoadFailureLeavesEmptyInput) {
    Host host;
    // Loads something valid first, so that the zero lengths below prove the failed load cleared
    // the earlier input.
    ASSERT_FALSE(host.load("a", "b"));
    auto error = host.load("(", "fn f() {}");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->to_string(), "arg1:1: unclosed delimiter `(`");
    EXPECT_EQ(host.input().arg_len, 0u);
    EXPECT_EQ(host.input().item_len, 0u);
    // A source that does not lex yields a `lex error: ` string in place of an expansion, so a test
    // searching the result for other text fails with the reason visible.
    EXPECT_EQ(host.expand_rendered("x", "fn f() { \"x }"), "lex error: 1:10: unterminated double quote string");
}

TEST(Host, ReservedSpansRender) {
    Host host;
    EXPECT_EQ(host.render_span(SpanTable::kCallSite), "site");
    EXPECT_EQ(host.render_span(SpanTable::kLexed), "lex");
    // An id outside the table prints as `?` and the number, so a wrong span in an output is shown
    // and not looked up.
    EXPECT_EQ(host.render_span(999), "?999");
}

// A hand-made output, so that the rendering is checked apart from the core.
struct OutputBuilder {
    std::vector<qv_out> entries;
    std::string arena;

    // The meaning of `value` follows the kind: a character code for punctuation, an arena offset
    // for text, an input token index for a copy. `extent` counts the entries after a group that
    // lie inside it, so groups are added before their contents.
    void add(std::uint8_t kind, std::uint8_t flags, std::uint32_t value, std::uint32_t len, qv_span span,
             std::uint32_t extent = 0, std::uint8_t delim = 0) {
        qv_out e{};
        e.kind = kind;
        e.flags = flags;
        e.delim = delim;
        e.value = value;
        e.text_len = len;
        e.span = span;
        e.extent = extent;
        entries.push_back(e);
    }
    void text(std::uint8_t kind, std::uint8_t flags, std::string_view t, qv_span span) {
        // The offset is the arena's size before the append, so this call has to come first.
        add(kind, flags, static_cast<std::uint32_t>(arena.size()), static_cast<std::uint32_t>(t.size()), span);
        arena.append(t);
    }
    // The result points into the vector and the string without owning them. Take it after the last
    // entry is added, since growth can move the storage, and keep the builder alive while it is
    // used.
    qv_output output() const { return qv_output{entries.data(), entries.size(), arena.data(), arena.size()}; }
};

TEST(Host, RendersEveryOutputEntryKind) {
    Host host;
    ASSERT_FALSE(host.load("n", "fn f() {}"));
    OutputBuilder b;
    // Extent 6 takes in the entries up to and including the none-delimited group; the copy after
    // them lies outside, which is why `f` prints after the `]`.
    b.add(QV_OUT_GROUP, 0, 0, 0, SpanTable::kCallSite, 6, QV_BRACKET);
    b.text(QV_OUT_IDENT, QV_FLAG_RAW, "fn", SpanTable::kCallSite);
    b.add(QV_OUT_PUNCT, QV_FLAG_JOINT, ':', 0, SpanTable::kCallSite);
    b.add(QV_OUT_PUNCT, 0, ':', 0, SpanTable::kCallSite);
    b.text(QV_OUT_STRING, 0, "\"a b\"", SpanTable::kCallSite);
    // The entry's own span is 0, yet its token renders as `@lex`: text that the host has to lex
    // gets the reserved lexed span.
    b.text(QV_OUT_LEX, 0, "\"\"", 0);
    // Token 3 is the item's `(`, whose span covers `()`. An output group has one span, so both
    // marks print 1:5-1:7 in range style.
    b.add(QV_OUT_GROUP, 0, 0, 0, host.input().tokens[3].span, 0, QV_NONE);
    // Index 2 is `f`, counting the argument token `n` as 0. The copy prints with the input token's
    // own span, 1:4.
    b.add(QV_OUT_COPY, 0, 2, 0, 0);
    qv_output out = b.output();
    EXPECT_EQ(host.render(out), "[@site r#fn@site :~@site :@site \"a b\"@site \"\"@lex \u00AB@1:5 \u00BB ] f@1:4");
    EXPECT_EQ(host.render(out, SpanStyle::Range),
              "[@site r#fn@site :~@site :@site \"a b\"@site \"\"@lex \u00AB@1:5-1:7 \u00BB@1:5-1:7 ]@site "
              "f@1:4-1:5");
    EXPECT_EQ(host.source(out), "[ r#fn :: \"a b\" \"\" \u00AB \u00BB ] f");
}

// Each bad entry must print a marker in its place and let rendering go on, so one broken entry
// does not hide those after it.
TEST(Host, MalformedOutputShowsFaults) {
    Host host;
    ASSERT_FALSE(host.load("n", "fn f() {}"));
    OutputBuilder b;
    b.add(QV_OUT_COPY, 0, 99, 0, 0);
    // Index 3 is the item's `(`. A copy takes a single token, so one that names a group is
    // reported and not expanded.
    b.add(QV_OUT_COPY, 0, 3, 0, 0);
    b.add(QV_OUT_IDENT, 0, 1000, 3, 0);
    b.text(QV_OUT_LEX, 0, "(", 0);
    b.add(QV_OUT_PUNCT, 0, 0x263A, 0, 0);
    b.add(QV_OUT_GROUP, 0, 0, 0, 0, 0, 9);
    b.add(9, 0, 0, 0, 0);
    // Claims 50 entries when one is left. The renderer notes the fault, cuts the group off at the
    // end of the entries and still prints the `;` inside it.
    b.add(QV_OUT_GROUP, 0, 0, 0, 0, 50, QV_PAREN);
    b.add(QV_OUT_PUNCT, 0, ';', 0, 0);
    qv_output out = b.output();
    EXPECT_EQ(host.render(out), "<bad copy 99> <copy of group 3> <bad text> <lex error lex 1:1: unclosed delimiter `(`> "
                                "<bad punct 9786> <bad delimiter>@site <bad delimiter> <bad entry kind 9> (@site "
                                "<extent past its group> ;@site )");
}

} // namespace
