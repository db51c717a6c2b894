// The input token stream as the core sees it: a read-only view of the flat
// form handed over by the host.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "quarvel/flat.h"

namespace qv {

using Span = qv_span;
using TokenIndex = std::uint32_t;

enum class Delim : std::uint8_t {
    Paren = QV_PAREN,
    Brace = QV_BRACE,
    Bracket = QV_BRACKET,
    None = QV_NONE,
};

class Tokens {
public:
    // `stream_ends` holds one bit per token, set on the last token of each
    // group and of the whole stream (see TokenTable), and outlives the view
    // and its copies.
    Tokens(const qv_token *tokens, const char *arena, const std::uint64_t *stream_ends)
        : tokens_(tokens), arena_(arena), stream_ends_(stream_ends) {}

    const qv_token &operator[](TokenIndex i) const { return tokens_[i]; }

    std::string_view text(TokenIndex i) const {
        return {arena_ + tokens_[i].text, tokens_[i].text_len};
    }

    bool is_ident(TokenIndex i) const { return tokens_[i].kind == QV_IDENT; }
    bool is_raw(TokenIndex i) const { return (tokens_[i].flags & QV_FLAG_RAW) != 0; }
    bool is_literal(TokenIndex i) const { return tokens_[i].kind == QV_LITERAL; }
    bool is_group(TokenIndex i) const { return tokens_[i].kind == QV_GROUP; }
    bool is_none_group(TokenIndex i) const {
        return is_group(i) && tokens_[i].delim == QV_NONE;
    }
    bool is_group(TokenIndex i, Delim d) const {
        return is_group(i) && tokens_[i].delim == static_cast<std::uint8_t>(d);
    }
    bool is_punct(TokenIndex i) const { return tokens_[i].kind == QV_PUNCT; }
    bool is_punct(TokenIndex i, char c) const {
        return is_punct(i) && tokens_[i].text_len == 1 && arena_[tokens_[i].text] == c;
    }
    char punct_char(TokenIndex i) const { return arena_[tokens_[i].text]; }
    // A plain or raw string literal, as an ABI name must be.
    bool is_string_literal(TokenIndex i) const {
        if (!is_literal(i)) return false;
        std::string_view s = text(i);
        return s.starts_with('"') || s.starts_with("r\"") || s.starts_with("r#");
    }
    // The joint flag as it came.
    bool joint_flag(TokenIndex i) const { return (tokens_[i].flags & QV_FLAG_JOINT) != 0; }
    // Joint to a punctuation character right after it in the same group.
    // The flag alone says less: a macro_rules fragment's last token keeps the
    // spacing it had where it was written (`«5..»=>` has a joint `.`), and
    // the compiler glues no tokens across a group's edge.
    bool is_joint(TokenIndex i) const { return joint_flag(i) && !ends_stream(i) && is_punct(i + 1); }

    // A keyword is a plain identifier whose text is the word; r#fn is no keyword.
    bool is_keyword(TokenIndex i, std::string_view word) const {
        const qv_token &t = tokens_[i];
        if (t.kind != QV_IDENT || (t.flags & QV_FLAG_RAW) != 0 || t.text_len != word.size()) return false;
        // Words are a few characters: a loop beats a call to memcmp.
        const char *s = arena_ + t.text;
        for (std::size_t k = 0; k < word.size(); ++k) {
            if (s[k] != word[k]) return false;
        }
        return true;
    }

    // The first `:` of a `::`: a joint `:` before `&` (`S { a:&x }`) is a
    // lone colon.
    bool is_path_sep(TokenIndex i) const { return is_punct(i, ':') && is_joint(i) && is_punct(i + 1, ':'); }

    Delim delim(TokenIndex i) const { return static_cast<Delim>(tokens_[i].delim); }
    Span span(TokenIndex i) const { return tokens_[i].span; }
    Span open_span(TokenIndex i) const { return tokens_[i].open; }
    Span close_span(TokenIndex i) const { return tokens_[i].close; }
    // One past the last entry of the group at i (or of the leaf at i).
    TokenIndex after(TokenIndex i) const {
        return i + 1 + (is_group(i) ? tokens_[i].extent : 0);
    }

private:
    bool ends_stream(TokenIndex i) const { return (stream_ends_[i / 64] >> (i % 64) & 1) != 0; }

    const qv_token *tokens_;
    const char *arena_;
    // Every cursor holds a copy: no size field, the bits end the stream.
    const std::uint64_t *stream_ends_;
};

// The tokens of one expansion and where their groups end; hands out views.
class TokenTable {
public:
    TokenTable(const qv_token *tokens, const char *arena, TokenIndex count);
    // The argument and the item are two streams: the argument's last token
    // joins nothing either.
    explicit TokenTable(const qv_input &input);
    TokenTable(const TokenTable &) = delete;
    TokenTable &operator=(const TokenTable &) = delete;

    const Tokens &tokens() const { return view_; }
    bool has_none_groups() const { return has_none_groups_; }

private:
    std::vector<std::uint64_t> stream_ends_;
    bool has_none_groups_ = false;
    Tokens view_;
};

} // namespace qv
