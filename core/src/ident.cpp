#include "ident.h"

#include <initializer_list>
#include <string>

namespace qv {

bool is_reserved_word(std::string_view s) {
    // By length, then by text: most identifiers are rejected on their length
    // or first character without a comparison.
    auto any = [&](std::initializer_list<std::string_view> words) {
        for (std::string_view w : words) {
            if (s[0] == w[0] && s == w) return true;
        }
        return false;
    };
    switch (s.size()) {
    case 1: return s[0] == '_';
    case 2: return any({"as", "do", "fn", "if", "in"});
    case 3: return any({"box", "dyn", "for", "let", "mod", "mut", "pub", "ref", "try", "use"});
    case 4: return any({"Self", "else", "enum", "impl", "loop", "move", "priv", "self", "true", "type"});
    case 5:
        return any({"async", "await", "break", "const", "crate", "false", "final", "macro", "match", "super", "trait",
                    "where", "while", "yield"});
    case 6: return any({"become", "extern", "return", "static", "struct", "typeof", "unsafe"});
    case 7: return any({"unsized", "virtual"});
    case 8: return any({"abstract", "continue", "override"});
    default: return false;
    }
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
