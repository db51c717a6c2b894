#include "ident.h"

#include <algorithm>
#include <array>
#include <string>

namespace qv {

namespace {

// Sorted, for binary search.
constexpr std::array<std::string_view, 52> kReservedWords = {
    "Self",  "_",       "abstract", "as",      "async",  "await",   "become", "box",   "break",
    "const", "continue", "crate",   "do",      "dyn",    "else",    "enum",   "extern", "false",
    "final", "fn",      "for",      "if",      "impl",   "in",      "let",    "loop",  "macro",
    "match", "mod",     "move",     "mut",     "override", "priv",  "pub",    "ref",   "return",
    "self",  "static",  "struct",   "super",   "trait",  "true",    "try",    "type",  "typeof",
    "unsafe", "unsized", "use",     "virtual", "where",  "while",   "yield",
};

} // namespace

bool is_reserved_word(std::string_view text) {
    return std::binary_search(kReservedWords.begin(), kReservedWords.end(), text);
}

Result<TokenIndex> parse_ident(Cursor &c) {
    const Tokens &t = c.tokens();
    const TokenIndex start = c.position();
    const bool starts_with_group = start < c.end() && t.is_group(start);
    if (c.eof()) {
        if (starts_with_group) return ParseError("expected identifier", t.open_span(start));
        return ParseError("unexpected end of input, expected identifier", c.scope_span());
    }
    const TokenIndex tok = c.peek();
    const Span at = starts_with_group ? t.open_span(start) : c.token_span(tok);
    if (!t.is_ident(tok)) return ParseError("expected identifier", at);
    if (!t.is_raw(tok) && is_reserved_word(t.text(tok))) {
        return ParseError("expected identifier, found keyword `" + std::string(t.text(tok)) + "`", at);
    }
    c.bump();
    return tok;
}

Status expect_end(Cursor &c) {
    if (c.eof()) return ok();
    return ParseError("unexpected token", c.tokens().span(c.peek()));
}

} // namespace qv
