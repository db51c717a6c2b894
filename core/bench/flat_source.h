// Rust-like source text lexed straight into the flat form, for benchmark
// inputs: identifiers, raw identifiers, numbers, string and char literals,
// lifetimes, `///` doc comments, punctuation with jointness and the three
// delimiters. Every token gets a fresh span; handle 0 is the call site.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quarvel/flat.h"

namespace qv::bench {

// Tokens and their texts pile up over successive calls to `lex`, which is how an argument and an
// item end up side by side in one array. Lex the argument first, then the item, and pass the two
// returned counts to `input`.
class FlatSource {
public:
    // Appends the tokens of `text`; returns how many entries they took.
    std::uint32_t lex(std::string_view text) {
        const std::size_t start = tokens_.size();
        // Indices of the group headers still waiting for their closer, innermost last. Indices
        // stay good when `tokens_` reallocates, where pointers would not.
        std::vector<std::size_t> open;
        std::size_t i = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (is_space(c)) {
                ++i;
            } else if (text.substr(i, 3) == "///") {
                i = doc_comment(text, i + 3);
            } else if (c == '(' || c == '[' || c == '{') {
                open.push_back(tokens_.size());
                group(c == '(' ? QV_PAREN : c == '[' ? QV_BRACKET : QV_BRACE);
                ++i;
            } else if (c == ')' || c == ']' || c == '}') {
                if (!open.empty()) {
                    // Everything appended since the header lies inside the group. For `(a b)` with
                    // the header at index 0 there are three tokens by now, so the extent is 3 - 0
                    // - 1 = 2. The closer gets no entry of its own.
                    tokens_[open.back()].extent = static_cast<std::uint32_t>(tokens_.size() - open.back() - 1);
                    open.pop_back();
                }
                ++i;
            } else if (is_ident_start(c)) {
                i = ident(text, i);
            } else if (is_digit(c)) {
                std::size_t end = i;
                while (end < text.size() && is_ident_char(text[end])) ++end;
                // Letters and underscores count as part of the number, so `0x1f` and `7u8` each
                // stay one literal.
                leaf(QV_LITERAL, 0, text.substr(i, end - i));
                i = end;
            } else if (c == '"') {
                i = quoted(text, i, '"');
            } else if (c == '\'' && i + 2 < text.size() && is_ident_start(text[i + 1]) && text[i + 2] != '\'') {
                // A lifetime is two tokens, a joint quote and an identifier. The test above tells
                // it from a char literal by the character after next: `'a,` comes here, while
                // `'a'` goes to `quoted`.
                leaf(QV_PUNCT, QV_FLAG_JOINT, "'");
                i = ident(text, i + 1);
            } else if (c == '\'') {
                i = quoted(text, i, '\'');
            } else {
                // Jointness depends on the very next character: in `->` the `-` is joint, but in
                // `- >` it is not. The quote counts as joinable, so the `&` of `&'a` is joint too.
                const bool joint = i + 1 < text.size() && is_joinable(text[i + 1]);
                leaf(QV_PUNCT, joint ? QV_FLAG_JOINT : 0, text.substr(i, 1));
                ++i;
            }
        }
        return static_cast<std::uint32_t>(tokens_.size() - start);
    }

    // Valid until the next lex: the texts live in arena_.
    qv_input input(std::uint32_t arg_len, std::uint32_t item_len) const {
        qv_input in{};
        in.arena = arena_.data();
        in.arena_len = arena_.size();
        // The view starts at the first token ever lexed, so `arg_len` and `item_len` must describe
        // the array from its front.
        in.tokens = tokens_.data();
        in.arg_len = arg_len;
        in.item_len = item_len;
        in.call_site = 0;
        return in;
    }

private:
    static bool is_space(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
    static bool is_digit(char c) { return c >= '0' && c <= '9'; }
    static bool is_ident_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
    static bool is_ident_char(char c) { return is_ident_start(c) || is_digit(c); }
    static bool is_joinable(char c) {
        return std::string_view("=<>!~+-*/%^&|@.,;:#$?'").find(c) != std::string_view::npos;
    }

    std::size_t ident(std::string_view text, std::size_t i) {
        std::uint8_t flags = 0;
        // The prefix needs an identifier start behind it, so `r#type` becomes the text `type` with
        // the raw flag, while the `r` of `r#"` is read as a plain identifier.
        if (text.substr(i, 2) == "r#" && i + 2 < text.size() && is_ident_start(text[i + 2])) {
            flags = QV_FLAG_RAW;
            i += 2;
        }
        std::size_t end = i;
        while (end < text.size() && is_ident_char(text[end])) ++end;
        leaf(QV_IDENT, flags, text.substr(i, end - i));
        return end;
    }

    std::size_t quoted(std::string_view text, std::size_t i, char quote) {
        // A backslash takes the next character with it, so the inner quote of `"a\"b"` does not
        // end the literal. That step can pass the end of the text, which the next line clamps; an
        // unterminated literal runs to the end.
        std::size_t end = i + 1;
        while (end < text.size() && text[end] != quote) end += text[end] == '\\' ? 2 : 1;
        end = end < text.size() ? end + 1 : text.size();
        leaf(QV_LITERAL, 0, text.substr(i, end - i));
        return end;
    }

    // `/// text` arrives as `#[doc = "text"]`.
    std::size_t doc_comment(std::string_view text, std::size_t i) {
        std::size_t end = text.find('\n', i);
        if (end == std::string_view::npos) end = text.size();
        std::string literal = "\"";
        for (char c : text.substr(i, end - i)) {
            // The comment's text becomes the source of a string literal, so quotes and backslashes
            // need escaping: `say "a"` is stored as `"say \"a\""`.
            if (c == '"' || c == '\\') literal += '\\';
            literal += c;
        }
        literal += '"';
        leaf(QV_PUNCT, 0, "#");
        const std::size_t brackets = tokens_.size();
        group(QV_BRACKET);
        leaf(QV_IDENT, 0, "doc");
        leaf(QV_PUNCT, 0, "=");
        leaf(QV_LITERAL, 0, literal);
        // The three leaves just added: `doc`, `=` and the literal.
        tokens_[brackets].extent = 3;
        return end;
    }

    void leaf(std::uint8_t kind, std::uint8_t flags, std::string_view text) {
        qv_token t{};
        t.kind = kind;
        t.flags = flags;
        t.text = static_cast<std::uint32_t>(arena_.size());
        t.text_len = static_cast<std::uint32_t>(text.size());
        t.span = next_span_++;
        arena_.append(text);
        tokens_.push_back(t);
    }

    void group(std::uint8_t delim) {
        qv_token t{};
        t.kind = QV_GROUP;
        t.delim = delim;
        // The whole group and its two delimiters get separate handles, so one group uses up three.
        // The extent stays 0 until the caller fills it in.
        t.span = next_span_++;
        t.open = next_span_++;
        t.close = next_span_++;
        tokens_.push_back(t);
    }

    std::string arena_;
    std::vector<qv_token> tokens_;
    // Never reset, so handles do not repeat between an argument and an item lexed by the same
    // object.
    qv_span next_span_ = 1;
};

} // namespace qv::bench
