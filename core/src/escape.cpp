#include "escape.h"

#include <cstddef>

#include "unicode_tables.h"

namespace qv {
namespace {

// U+FFFD in UTF-8. It is printable and not Grapheme_Extend, so it always
// stands unescaped.
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// Bytes that stand for themselves: the printable ASCII characters but the
// double quote and the backslash.
constexpr bool is_plain_ascii(unsigned char byte) {
    return byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\';
}

struct Decoded {
    char32_t code_point;
    std::size_t length; // bytes consumed, at least one
    bool valid;
};

// Decodes the non-ASCII character that starts `bytes` (non-empty). A
// malformed sequence consumes its longest prefix that could still have begun
// a valid one, or its first byte when none could: each such piece becomes
// one U+FFFD, the replacement practice the Unicode standard recommends.
Decoded decode_utf8(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t continuations;
    char32_t code_point;
    // The first continuation byte's range excludes overlong forms (E0, F0),
    // surrogates (ED) and code points past U+10FFFF (F4).
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1;
        code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuations = 2;
        code_point = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuations = 3;
        code_point = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {0xFFFD, 1, false};
    }
    for (std::size_t i = 1; i <= continuations; ++i) {
        if (i == bytes.size()) return {0xFFFD, i, false};
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < low || byte > high) return {0xFFFD, i, false};
        code_point = (code_point << 6) | (byte & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return {code_point, continuations + 1, true};
}

void append_braced(std::string &out, char32_t code_point) {
    char digits[8];
    std::size_t count = 0;
    do {
        digits[count++] = "0123456789abcdef"[code_point & 0xF];
        code_point >>= 4;
    } while (code_point != 0);
    out += "\\u{";
    while (count > 0) out += digits[--count];
    out += '}';
}

// An ASCII byte that is not plain.
void append_ascii_escape(std::string &out, unsigned char byte) {
    switch (byte) {
    case '\0': out += "\\0"; break;
    case '\t': out += "\\t"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    default: append_braced(out, byte); break;
    }
}

// The non-ASCII character that starts `rest`; returns the bytes consumed.
std::size_t append_non_ascii(std::string &out, std::string_view rest) {
    const Decoded decoded = decode_utf8(rest);
    if (!decoded.valid) {
        out += kReplacementUtf8;
    } else if (unicode::is_grapheme_extend(decoded.code_point) ||
               !unicode::is_printable(decoded.code_point)) {
        append_braced(out, decoded.code_point);
    } else {
        out += rest.substr(0, decoded.length);
    }
    return decoded.length;
}

void append_escaped(std::string &out, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Most text is plain ASCII: copy each run of it at once.
        std::size_t run_end = i;
        while (run_end < text.size() && is_plain_ascii(static_cast<unsigned char>(text[run_end]))) {
            ++run_end;
        }
        out.append(text, i, run_end - i);
        i = run_end;
        if (i == text.size()) break;

        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            append_ascii_escape(out, byte);
            ++i;
        } else {
            i += append_non_ascii(out, text.substr(i));
        }
    }
}

} // namespace

std::string escape_string_contents(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_escaped(out, text);
    return out;
}

std::string string_literal_source(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    append_escaped(out, text);
    out += '"';
    return out;
}

} // namespace qv
