/*
 * Decides whether the next token can serve as an identifier and whether a cursor has run out of
 * tokens. Reserved words sit in a hash table built at compile time, which parse_ident consults for
 * identifiers that are not raw. Failures come back as ParseError values, and the accepted token is
 * consumed only after the checks have passed.
 */
#include "ident.h"

#include <string>

namespace qv {

namespace {

constexpr std::string_view kReservedWords[] = {
    "Self",  "_",        "abstract", "as",       "async",  "await",  "become", "box",    "break",
    "const", "continue", "crate",    "do",       "dyn",    "else",   "enum",   "extern", "false",
    "final", "fn",       "for",      "if",       "impl",   "in",     "let",    "loop",   "macro",
    "match", "mod",      "move",     "mut",      "override", "priv", "pub",    "ref",    "return",
    "self",  "static",   "struct",   "super",    "trait",  "true",   "try",    "type",   "typeof",
    "unsafe", "unsized", "use",      "virtual",  "where",  "while",  "yield",
};

// A hash of the first and last characters and the length puts at most two
// words in a bucket, so a lookup is one or two short comparisons.
constexpr std::size_t kBuckets = 64;
constexpr std::size_t kPerBucket = 2;

constexpr std::size_t bucket_of(std::string_view s) {
    // The text must not be empty, since its first and last characters are read. For "fn" this
    // gives 102 * 2 + 110 * 21 + 2 = 2516, which is bucket 20.
    return (static_cast<unsigned char>(s.front()) * 2u + static_cast<unsigned char>(s.back()) * 21u + s.size()) %
           kBuckets;
}

struct WordTable {
    std::string_view words[kBuckets][kPerBucket] = {};
};

constexpr WordTable make_table() {
    WordTable t;
    for (std::string_view w : kReservedWords) {
        std::string_view *slot = t.words[bucket_of(w)];
        std::size_t k = 0;
        while (!slot[k].empty()) ++k; // past the end fails the constant evaluation
        slot[k] = w;
    }
    return t;
}

constexpr WordTable kTable = make_table();

} // namespace

bool is_reserved_word(std::string_view s) {
    // The longest reserved words, such as "continue", have eight characters; the empty text must
    // be turned away before bucket_of reads its ends.
    if (s.empty() || s.size() > 8) return false;
    for (std::string_view w : kTable.words[bucket_of(s)]) {
        // This also skips unfilled slots, whose size is zero while `s` has at least one character.
        if (w.size() != s.size()) continue;
        std::size_t k = 0;
        while (k < s.size() && s[k] == w[k]) ++k;
        if (k == s.size()) return true;
    }
    return false;
}

Result<TokenIndex> parse_ident(Cursor &c) {
    const Tokens &t = c.tokens();
    const TokenIndex start = c.position();
    const bool starts_with_group = start < c.end() && t.is_group(start);
    if (c.eof()) {
        // The end can be reached although a group stands at the start; the error then points at
        // its opening delimiter instead of reporting the end of input.
        if (starts_with_group) return ParseError("expected identifier", t.open_span(start));
        return ParseError("unexpected end of input, expected identifier", c.scope_span());
    }
    const TokenIndex tok = c.peek();
    const Span at = starts_with_group ? t.open_span(start) : c.token_span(tok);
    if (!t.is_ident(tok)) return ParseError("expected identifier", at);
    // The raw flag is tested first, so `type` is refused and `r#type` accepted.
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
