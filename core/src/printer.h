// The output token stream under construction, in the flat output form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cursor.h"
#include "quarvel/flat.h"
#include "token.h"

namespace qv {

class Printer {
public:
    explicit Printer(const Tokens &tokens) : tokens_(tokens) {}

    const Tokens &tokens() const { return tokens_; }

    // Room for `entries` entries, so that a large output grows without copies.
    void reserve(std::size_t entries) { entries_.reserve(entries); }

    // An input leaf token as it came: same text, flags and span.
    void copy(TokenIndex i) { push(QV_OUT_COPY, 0, i, 0, 0); }

    void punct(char c, bool joint, Span span) {
        push(QV_OUT_PUNCT, joint ? QV_FLAG_JOINT : 0, static_cast<unsigned char>(c), 0, span);
    }

    // A syntax token's characters, each with its own span, all but the last joint.
    void punct(const PunctTok &p) {
        for (std::uint8_t k = 0; k < p.len; ++k) {
            TokenIndex at = p.at + k;
            punct(tokens_.punct_char(at), k + 1 < p.len, tokens_.span(at));
        }
    }

    void ident(std::string_view text, bool raw, Span span) {
        push(QV_OUT_IDENT, raw ? QV_FLAG_RAW : 0, add_text(text), text.size(), span);
    }

    // A string literal whose value is `text`, escaped here.
    void string_literal(std::string_view text, Span span);

    // A fixed text that the host lexes; its tokens carry the host's span.
    void lex(std::string_view text) { push(QV_OUT_LEX, 0, add_text(text), text.size(), 0); }

    // Opens a group that carries `span` as all three spans; returns the
    // handle that close_group takes.
    std::size_t open_group(Delim d, Span span) {
        std::size_t at = entries_.size();
        push(QV_OUT_GROUP, 0, 0, 0, span);
        entries_[at].delim = static_cast<std::uint8_t>(d);
        return at;
    }

    void close_group(std::size_t group) {
        entries_[group].extent = static_cast<std::uint32_t>(entries_.size() - group - 1);
    }

    // The input group at i rebuilt around `print_contents`, with the whole
    // group's span.
    template <class F>
    void group(TokenIndex i, F &&print_contents) {
        std::size_t g = open_group(tokens_.delim(i), tokens_.span(i));
        print_contents();
        close_group(g);
    }

    // Input tokens [begin, end) kept as they came; groups among them are
    // rebuilt with their whole span. The flat layout maps one to one, so this
    // needs no recursion.
    void tokens_as_is(TokenIndex begin, TokenIndex end) {
        for (TokenIndex i = begin; i < end; ++i) {
            if (tokens_.is_group(i)) {
                std::size_t g = open_group(tokens_.delim(i), tokens_.span(i));
                entries_[g].extent = tokens_[i].extent;
            } else {
                copy(i);
            }
        }
    }

    // A copied joint punctuation character followed, in the same output
    // group, by punctuation other than its own neighbour would glue to it in
    // the compiler; it goes alone. That happens only where a none-delimited
    // group was printed flat, so this pass runs only on input that has one.
    void settle_spacing();

    std::vector<qv_out> &entries() { return entries_; }
    std::string &arena() { return arena_; }

private:
    std::uint32_t add_text(std::string_view text) {
        std::uint32_t at = static_cast<std::uint32_t>(arena_.size());
        arena_.append(text);
        return at;
    }

    void push(std::uint8_t kind, std::uint8_t flags, std::uint32_t value, std::size_t len, Span span) {
        qv_out e{};
        e.kind = kind;
        e.flags = flags;
        e.value = value;
        e.text_len = static_cast<std::uint32_t>(len);
        e.span = span;
        entries_.push_back(e);
    }

    const Tokens &tokens_;
    std::vector<qv_out> entries_;
    std::string arena_;
};

} // namespace qv
