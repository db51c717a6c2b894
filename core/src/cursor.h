// A position in the flat input, with the lookahead and error rules that every
// grammar area shares.
//
// None-delimited group headers are transparent: the flat layout puts a
// group's contents right after its header, so skipping the header is the same
// as entering the group, and reaching its end is the same as leaving it.
// Cursors are small values; copying one is a lookahead fork.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "error.h"
#include "token.h"

namespace qv {

// Deeper nesting than this is refused with an error instead of risking the
// compiler's stack, which the core shares. It lies above what rustc's own
// parser survives (about 1,200 nested parentheses, each two levels here, or
// 780 blocks, each three), so nothing rustc compiles reaches it.
inline constexpr std::uint32_t kMaxNesting = 4096;

// State shared by every cursor of one parse.
struct ParseState {
    ParseState(Tokens t, Span site) : tokens(t), call_site(site) {}

    Tokens tokens;
    Span call_site;
    // The first token left unread in a delimited group that the parse left,
    // reported only once the rest of the parse has succeeded.
    bool has_unread = false;
    TokenIndex unread = 0;
    Delim unread_delim = Delim::Paren;
    std::uint32_t depth = 0;
    // None-delimited groups found not to hold one whole expression, by
    // position: they are read through from then on, so that nested groups
    // are tried once each rather than once per enclosing group.
    std::vector<bool> not_an_expression;
};

// The punctuation characters of one syntax token (`::`, `->`, `..=`), which
// stand at consecutive input positions.
struct PunctTok {
    TokenIndex at = 0;
    std::uint8_t len = 0;
};

class Cursor {
public:
    Cursor(ParseState &state, TokenIndex begin, TokenIndex end, Span scope)
        : state_(&state), tokens_(state.tokens), pos_(begin), end_(end), scope_(scope) {
        settle();
    }

    ParseState &state() const { return *state_; }
    // A copy of the view saves every query the trip through the state.
    const Tokens &tokens() const { return tokens_; }
    Span scope_span() const { return scope_; }
    Span call_site() const { return state_->call_site; }

    bool eof() const { return current() >= end_; }

    // The current token, looking through none-delimited groups. Requires !eof().
    TokenIndex peek() const { return current(); }

    // The n-th token after the current one, or false at the end.
    bool peek_nth(unsigned n, TokenIndex &out) const {
        Cursor c = *this;
        for (unsigned i = 0;; ++i) {
            if (c.eof()) return false;
            if (i == n) break;
            c.bump();
        }
        out = c.current();
        return true;
    }

    // Moves past the current token; a delimited group goes as a whole.
    void bump() { move_to(tokens_.after(cur_)); }

    TokenIndex next() {
        TokenIndex at = peek();
        bump();
        return at;
    }

    bool at_ident() const { return !eof() && tokens().is_ident(current()); }
    bool at_literal() const { return !eof() && tokens().is_literal(current()); }
    bool at_keyword(std::string_view word) const { return !eof() && tokens().is_keyword(current(), word); }
    bool at_group(Delim d) const { return !eof() && tokens().is_group(current(), d); }
    bool at_punct(char c) const { return !eof() && tokens().is_punct(current(), c); }

    // True when the next tokens spell `p`, each character but the last joint.
    bool at_punct(std::string_view p) const {
        const TokenIndex start = current();
        const Tokens &t = tokens();
        for (std::size_t i = 0; i < p.size(); ++i) {
            TokenIndex at = start + static_cast<TokenIndex>(i);
            if (at >= end_ || !t.is_punct(at, p[i])) return false;
            if (i + 1 < p.size() && !t.is_joint(at)) return false;
        }
        return true;
    }

    // Takes the punctuation `p` if it is next.
    bool eat_punct(std::string_view p, PunctTok &out) {
        if (!at_punct(p)) return false;
        out = PunctTok{current(), static_cast<std::uint8_t>(p.size())};
        move_to(out.at + static_cast<TokenIndex>(p.size()));
        return true;
    }

    // Takes `len` punctuation characters that the caller has checked.
    PunctTok take_punct(std::uint8_t len) {
        PunctTok out{current(), len};
        move_to(out.at + len);
        return out;
    }

    bool eat_keyword(std::string_view word, TokenIndex &out) {
        if (!at_keyword(word)) return false;
        out = next();
        return true;
    }

    // Requires the punctuation `p`: "expected `p`" at the token found, or at
    // the scope span at the end; never with the end-of-input prefix.
    Result<PunctTok> expect_punct(std::string_view p) {
        PunctTok out;
        if (eat_punct(p, out)) return out;
        return ParseError(expected_text(p), eof() ? scope_ : token_span(current()));
    }

    Result<TokenIndex> expect_keyword(std::string_view word) {
        if (at_keyword(word)) return next();
        return error(expected_text(word));
    }

    // Requires a group with the delimiter d, failing with `message`.
    Result<TokenIndex> expect_group(Delim d, std::string_view message) {
        if (at_group(d)) return next();
        return error(std::string(message));
    }

    // A cursor over the contents of the delimited group at `group`.
    Cursor enter(TokenIndex group) const {
        return Cursor(*state_, group + 1, tokens().after(group), tokens().close_span(group));
    }

    // Marks the group that `inner` reads as left; a token it did not read is
    // remembered for the end of the parse, for the first such group only.
    void leave(Cursor &inner, Delim d) const {
        if (!inner.eof() && !state_->has_unread) {
            state_->has_unread = true;
            state_->unread = inner.current();
            state_->unread_delim = d;
        }
    }

    // `message` at the current token (a group's opening delimiter), or with
    // the end-of-input prefix at the scope span when nothing is left.
    ParseError error(std::string message) const {
        if (eof()) return ParseError("unexpected end of input, " + message, scope_);
        return ParseError(std::move(message), token_span(current()));
    }

    // The span a message about the token at i points at.
    Span token_span(TokenIndex i) const {
        return tokens().is_group(i) ? tokens().open_span(i) : tokens().span(i);
    }

    static std::string expected_text(std::string_view token) {
        return "expected `" + std::string(token) + "`";
    }

    // True when the next entry, without looking through anything, is a
    // none-delimited group that holds nothing but such empty groups.
    bool at_empty_none_group() const {
        const Tokens &t = tokens();
        if (pos_ >= end_ || !t.is_none_group(pos_)) return false;
        for (TokenIndex i = pos_ + 1; i < t.after(pos_); ++i) {
            if (!t.is_none_group(i)) return false;
        }
        return true;
    }

    void skip_group_at_position() { move_to(tokens_.after(pos_)); }

    // The raw position, before looking through none-delimited groups.
    TokenIndex position() const { return pos_; }
    TokenIndex end() const { return end_; }

private:
    TokenIndex current() const { return cur_; }

    void move_to(TokenIndex pos) {
        pos_ = pos;
        settle();
    }

    // None-delimited group headers are skipped once per move rather than on
    // every query.
    void settle() {
        TokenIndex i = pos_;
        while (i < end_ && tokens_.is_none_group(i)) ++i;
        cur_ = i;
    }

    ParseState *state_;
    Tokens tokens_;
    TokenIndex pos_;
    // pos_ past any none-delimited group headers.
    TokenIndex cur_;
    TokenIndex end_;
    Span scope_;
};

// Counts one level of grammar nesting for as long as it lives.
class NestingGuard {
public:
    explicit NestingGuard(ParseState &state) : state_(state) { ++state_.depth; }
    ~NestingGuard() { --state_.depth; }
    NestingGuard(const NestingGuard &) = delete;
    NestingGuard &operator=(const NestingGuard &) = delete;

    bool too_deep() const { return state_.depth > kMaxNesting; }

    // The error for a parse that reached the limit at the current token.
    static ParseError error(const Cursor &c) { return c.error("nesting too deep for the `corresponds` attribute"); }

private:
    ParseState &state_;
};

} // namespace qv
