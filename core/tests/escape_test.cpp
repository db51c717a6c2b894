/*
 * Checks how text is escaped for a string literal and the Unicode tables that decide which
 * characters need it. A table of cases compares contents and whole literals with fixed
 * expectations, malformed UTF-8 included. The table tests probe the edges of the printable and
 * grapheme-extending ranges. The last test ties the two together: it encodes each scalar value,
 * escapes it, reads it back with a small independent decoder, and uses the tables to predict which
 * form the escape takes.
 */
#include "escape.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "unicode_tables.h"

namespace {

using namespace std::string_view_literals;

// `escaped` holds the contents without the surrounding quotes, so one row serves both tests below.
// `name` becomes part of the test's name, where GoogleTest wants unique names made of letters,
// digits and underscores.
struct EscapeCase {
    const char *name;
    std::string_view text;
    std::string_view escaped;
};

class EscapeTable : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTable, EscapesContents) {
    EXPECT_EQ(qv::escape_string_contents(GetParam().text), GetParam().escaped);
}

// Nothing but the two quotes may be added around the escaped contents.
TEST_P(EscapeTable, QuotesTheWholeLiteral) {
    std::string expected = "\"" + std::string(GetParam().escaped) + "\"";
    EXPECT_EQ(qv::string_literal_source(GetParam().text), expected);
}

// The string_view literals keep embedded NUL bytes.
const EscapeCase kCases[] = {
    {"Empty", ""sv, ""sv},
    {"PlainAscii", "fn add(a: i32) -> i32 { a + 1 }"sv, "fn add(a: i32) -> i32 { a + 1 }"sv},
    {"Nul", "a\0b"sv, "a\\0b"sv},
    {"Tab", "\t"sv, "\\t"sv},
    {"LineFeed", "one\ntwo"sv, "one\\ntwo"sv},
    {"CarriageReturn", "\r\n"sv, "\\r\\n"sv},
    {"DoubleQuote", "say \"hi\""sv, "say \\\"hi\\\""sv},
    {"Backslash", "C:\\dir\\"sv, "C:\\\\dir\\\\"sv},
    {"SingleQuoteUnchanged", "'a 'static"sv, "'a 'static"sv},
    {"BackquoteUnchanged", "`x`"sv, "`x`"sv},
    {"OtherControls", "\x01\x1b\x1f"sv, "\\u{1}\\u{1b}\\u{1f}"sv},
    {"Delete", "\x7f"sv, "\\u{7f}"sv},
    {"CombiningAcuteAlone", "\u0301"sv, "\\u{301}"sv},
    {"CombiningAcuteAfterX", "x\u0301"sv, "x\\u{301}"sv},
    {"CombiningAcuteAfterE", "e\u0301"sv, "e\\u{301}"sv},
    {"VariationSelector", "\u2764\uFE0F"sv, "\u2764\\u{fe0f}"sv},
    {"NoBreakSpace", "\u00A0"sv, "\\u{a0}"sv},
    {"NextLine", "\u0085"sv, "\\u{85}"sv},
    {"ZeroWidthSpace", "a\u200Bb"sv, "a\\u{200b}b"sv},
    {"LineSeparator", "\u2028"sv, "\\u{2028}"sv},
    {"ParagraphSeparator", "\u2029"sv, "\\u{2029}"sv},
    {"IdeographicSpace", "\u3000"sv, "\\u{3000}"sv},
    {"ByteOrderMark", "\uFEFF"sv, "\\u{feff}"sv},
    {"PrivateUse", "\uE000"sv, "\\u{e000}"sv},
    {"SupplementaryPrivateUse", "\U0010FFFD"sv, "\\u{10fffd}"sv},
    {"Unassigned", "\u0378"sv, "\\u{378}"sv},
    {"Noncharacter", "\xEF\xBF\xBF"sv, "\\u{ffff}"sv},
    {"LetterWithAcuteUnchanged", "caf\u00E9"sv, "caf\u00E9"sv},
    {"EmojiUnchanged", "\U0001F600"sv, "\U0001F600"sv},
    {"IdeographInsideRangeUnchanged", "\u4E2D\u9FA5\U00020001"sv, "\u4E2D\u9FA5\U00020001"sv},
    {"HangulSyllableUnchanged", "\uD55C"sv, "\uD55C"sv},
    {"ReplacementCharacterUnchanged", "\uFFFD"sv, "\uFFFD"sv},
    {"MixedMessage", "expected `;`, found \"}\"\n"sv, "expected `;`, found \\\"}\\\"\\n"sv},
    {"UmlautIdentifier", "gr\u00FC\u00DFe_m\u00E4\u00DFig"sv, "gr\u00FC\u00DFe_m\u00E4\u00DFig"sv},
    // Invalid UTF-8: each maximal malformed piece is one U+FFFD.
    {"StrayContinuation", "a\x80z"sv, "a\uFFFDz"sv},
    {"InvalidLeadBytes", "\xC0\xC1\xF5\xFF"sv, "\uFFFD\uFFFD\uFFFD\uFFFD"sv},
    {"OverlongTwoBytes", "\xC0\xAF"sv, "\uFFFD\uFFFD"sv},
    {"OverlongThreeBytes", "\xE0\x80\xAF"sv, "\uFFFD\uFFFD\uFFFD"sv},
    {"OverlongFourBytes", "\xF0\x8F\xBF\xBF"sv, "\uFFFD\uFFFD\uFFFD\uFFFD"sv},
    {"EncodedSurrogate", "\xED\xA0\x80"sv, "\uFFFD\uFFFD\uFFFD"sv},
    {"BeyondMaximum", "\xF4\x90\x80\x80"sv, "\uFFFD\uFFFD\uFFFD\uFFFD"sv},
    {"TruncatedAtEnd", "x\xF0\x9F\x98"sv, "x\uFFFD"sv},
    {"TruncatedBeforeAscii", "\xE2\x82" "A"sv, "\uFFFDA"sv},
    {"TruncatedBeforeQuote", "\xC3\""sv, "\uFFFD\\\""sv},
    {"TruncatedBeforeValidCharacter", "\xE2\x82\u00E9"sv, "\uFFFD\u00E9"sv},
};

INSTANTIATE_TEST_SUITE_P(Cases, EscapeTable, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Escape, NeverReadsPastTheEndOfTheView) {
    // The view ends inside the euro sign; its last byte lies just outside.
    const char buffer[] = "\xE2\x82\xAC";
    // The two bytes are the start of a valid sequence, so they form one malformed piece and give
    // one replacement character. A read of the third byte would complete the euro sign and change
    // the result.
    EXPECT_EQ(qv::escape_string_contents(std::string_view(buffer, 2)), "\uFFFD");
    EXPECT_EQ(qv::escape_string_contents(std::string_view(buffer, 1)), "\uFFFD");
}

TEST(UnicodeTables, RangeRowsOfTheDataCoverTheirWholeRange) {
    // UnicodeData.txt lists these blocks by first and last code point only.
    for (char32_t c : {U'\u4E00', U'\u9FFF', U'\uAC00', U'\uD7A3', U'\U00020000', U'\U0002A6DF'}) {
        // Each pair is the first and last code point of a block. A table built from the listed
        // rows alone would still pass at the ends, if it took them as single characters, but the
        // ideograph and Hangul rows among the escape cases lie inside the ranges.
        EXPECT_TRUE(qv::unicode::is_printable(c)) << std::hex << static_cast<unsigned>(c);
    }
    for (char32_t c : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0xE000}, char32_t{0xF8FF},
                       char32_t{0xF0000}, char32_t{0x10FFFD}}) {
        // Both ends of the surrogates and of the private use area, then the start of plane 15 and
        // the last private use character of plane 16.
        EXPECT_FALSE(qv::unicode::is_printable(c)) << std::hex << static_cast<unsigned>(c);
    }
}

TEST(UnicodeTables, OutOfRangeIsNotPrintable) {
    // 0x110000 is the first value past the last code point. Such values must get an answer from
    // the lookup, not run off the table.
    EXPECT_FALSE(qv::unicode::is_printable(0x110000));
    EXPECT_FALSE(qv::unicode::is_printable(0xFFFFFFFF));
    EXPECT_FALSE(qv::unicode::is_grapheme_extend(0xFFFFFFFF));
}

TEST(UnicodeTables, SpaceIsTheOnlyPrintableSeparator) {
    EXPECT_TRUE(qv::unicode::is_printable(U' '));
    EXPECT_FALSE(qv::unicode::is_printable(U'\u2000'));
    EXPECT_FALSE(qv::unicode::is_printable(U'\u205F'));
}

TEST(UnicodeTables, GraphemeExtendAtTheEdgesOfTheTable) {
    // Pairs of neighbours on either side of a range edge catch an off-by-one in the lookup: U+02FF
    // is outside and U+0300 inside, U+E01EF is inside and U+E01F0 outside.
    EXPECT_FALSE(qv::unicode::is_grapheme_extend(U'\u02FF'));
    EXPECT_TRUE(qv::unicode::is_grapheme_extend(U'\u0300'));
    EXPECT_TRUE(qv::unicode::is_grapheme_extend(U'\u036F'));
    EXPECT_TRUE(qv::unicode::is_grapheme_extend(U'\U000E01EF'));
    EXPECT_FALSE(qv::unicode::is_grapheme_extend(U'\U000E01F0'));
    EXPECT_FALSE(qv::unicode::is_grapheme_extend(U'a'));
}

// Encodes one code point in one to four bytes. It does not check for surrogates or values above
// 0x10FFFF, so callers must keep to scalar values or accept the bytes as they come. U+0301 takes
// two bytes: 0xC0 | 0xC is 0xCC and 0x80 | 0x01 is 0x81.
void append_utf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Reads escaped contents back, as the compiler reads a string literal;
// nullopt for a malformed escape or a bare double quote.
std::optional<std::string> unescape(std::string_view source) {
    std::string value;
    std::size_t i = 0;
    while (i < source.size()) {
        const char c = source[i++];
        if (c == '"') return std::nullopt; // an unescaped quote would end the literal
        if (c != '\\') {
            value += c;
            continue;
        }
        // A backslash at the very end has nothing to escape, and reading on would leave the view.
        if (i == source.size()) return std::nullopt;
        switch (source[i++]) {
        case '0': value += '\0'; break;
        case 't': value += '\t'; break;
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        case '"': value += '"'; break;
        case '\\': value += '\\'; break;
        case 'u': {
            // `i` stands just after the `u`, where the opening brace must be. At the end of the
            // view, `find` gives `npos` and `substr` an empty view, so a cut-off escape is refused
            // without a read outside.
            const std::size_t close = source.find('}', i);
            if (source.substr(i, 1) != "{" || close == std::string_view::npos) return std::nullopt;
            const std::string digits(source.substr(i + 1, close - i - 1));
            // Stricter than Rust's own syntax: one to six lower-case digits without a leading
            // zero, so that only the shortest form passes. Zero needs no braces because it has its
            // own escape. The check also means `stoul` below gets valid digits and at most
            // 0xffffff.
            if (digits.empty() || digits.size() > 6 || digits[0] == '0' ||
                digits.find_first_not_of("0123456789abcdef") != std::string::npos) {
                return std::nullopt;
            }
            append_utf8(value, static_cast<char32_t>(std::stoul(digits, nullptr, 16)));
            i = close + 1;
            break;
        }
        default: return std::nullopt;
        }
    }
    return value;
}

TEST(Escape, EveryScalarValueReadsBackAsItself) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates are not scalar values and have no valid UTF-8 encoding, so they cannot read
        // back as themselves.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::string text;
        append_utf8(text, c);
        const std::string escaped = qv::escape_string_contents(text);
        // These six have short escapes, which take precedence over the braced form even though
        // most of them are also unprintable.
        const bool backslash_escaped =
            c == 0 || c == '\t' || c == '\n' || c == '\r' || c == '"' || c == '\\';
        // A grapheme-extending character is braced even if it is printable, since it would
        // otherwise join with whatever stands before it.
        const bool braced = !backslash_escaped && (qv::unicode::is_grapheme_extend(c) ||
                                                   !qv::unicode::is_printable(c));
        // A malformed escape gives `nullopt`, which equals no string, so it fails here as well.
        ASSERT_EQ(unescape(escaped), text) << std::hex << static_cast<unsigned>(c);
        if (braced) {
            ASSERT_EQ(escaped.substr(0, 3), "\\u{") << std::hex << static_cast<unsigned>(c);
        } else if (!backslash_escaped) {
            // The remaining characters must pass through untouched. Reading back alone would not
            // notice a needless escape.
            ASSERT_EQ(escaped, text) << std::hex << static_cast<unsigned>(c);
        }
    }
}

} // namespace
