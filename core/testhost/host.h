// A stand-in for the compiler in unit tests: lexes Rust source into the flat
// token form the way the compiler hands tokens to a procedural macro, keeps
// the span table, runs one expansion and renders streams for comparison.
//
// Rendering notation (render_tokens, render_output):
//   - tokens are separated by single spaces;
//   - a leaf prints its text and then `@SPAN`: `foo@1:5`, `"x"@2:1`, `1u8@1:9`;
//     a raw identifier prints as `r#name`;
//   - a joint punctuation character gets `~` after it: `:~@1:2 :@1:3`;
//   - a group prints its opener with the opening span, its contents and its
//     closer: `(@1:4 x@1:5 )`; delimiters are ( [ { and « for a none group;
//     in the Range style the closer shows the closing span too: `)@1:6-1:7`;
//     a group the core made carries one span for opener and closer;
//   - SPAN is `L:C` (Start style) or `L:C-L:C` (Range style, end exclusive),
//     1-based, columns in characters; positions in the argument text get the
//     prefix `arg` (`arg1:1`); the call-site handle prints `site` and the span
//     given to host-lexed text prints `lex` (the compiler uses the call site
//     there; keeping them apart lets tests see which one the core chose);
//     an unknown handle prints `?N`;
//   - the None style leaves every `@SPAN` out;
//   - anything malformed in an output prints as `<...>` and never crashes.
//
// Test source may write a none-delimited group as « ... » (U+00AB, U+00BB).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quarvel/flat.h"

namespace qv::testhost {

struct Position {
    std::uint32_t line = 1;
    std::uint32_t column = 1;
    bool operator==(const Position &) const = default;
};

// Which text a span points into.
enum class Origin : std::uint8_t { CallSite, Lexed, Argument, Item };

struct SourceRange {
    Origin origin = Origin::Item;
    Position start;
    Position end;  // one past the last character
};

class SpanTable {
public:
    static constexpr qv_span kCallSite = 0;
    // The span the host gives to tokens lexed from a text the core hands it.
    static constexpr qv_span kLexed = 1;

    SpanTable();

    qv_span add(const SourceRange &range);
    // Null for a handle the table never gave out.
    const SourceRange *find(qv_span span) const;
    std::size_t size() const { return ranges_.size(); }
    void truncate(std::size_t size);

private:
    std::vector<SourceRange> ranges_;
};

// Tokens in the flat form with the arena their texts point into.
struct Stream {
    std::string arena;
    std::vector<qv_token> tokens;
};

struct LexError {
    std::string message;
    Origin origin = Origin::Item;
    Position at;
    // `L:C: message`, with the `arg` prefix for the argument text.
    std::string to_string() const;
};

// Appends the tokens of `source` to `out` and their spans to `spans`, spans
// pointing into `origin`. On failure nothing is appended.
std::optional<LexError> lex(std::string_view source, Origin origin, Stream &out, SpanTable &spans);

// Lexes `source` giving every token `span`, as the host does for a text the
// core asks it to lex. On failure nothing is appended.
std::optional<LexError> lex_with_span(std::string_view source, qv_span span, Stream &out);

enum class SpanStyle { Start, Range, None };

std::string render_span(const SpanTable &spans, qv_span span, SpanStyle style = SpanStyle::Range);

std::string render_tokens(const qv_token *tokens, std::size_t count, const char *arena,
                          std::size_t arena_len, const SpanTable &spans,
                          SpanStyle style = SpanStyle::Start);
std::string render_stream(const Stream &stream, const SpanTable &spans,
                          SpanStyle style = SpanStyle::Start);

// An output with COPY entries looked up in `input` and LEX texts lexed with
// the lexed-text span.
std::string render_output(const qv_output &output, const qv_input &input, const SpanTable &spans,
                          SpanStyle style = SpanStyle::Start);

// Rust source text for re-lexing: a space after every token but a joint
// punctuation character; none groups as « ».
std::string stream_source(const Stream &stream);
std::string output_source(const qv_output &output, const qv_input &input);

// Owns one qv_output and frees it.
class Output {
public:
    explicit Output(qv_output *output) : output_(output) {}
    ~Output();
    Output(Output &&other) noexcept : output_(other.output_) { other.output_ = nullptr; }
    Output &operator=(Output &&other) noexcept;
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    const qv_output &operator*() const { return *output_; }
    const qv_output *operator->() const { return output_; }

private:
    qv_output *output_;
};

// The tokens, arena and spans of one expansion.
class Host {
public:
    Host() { publish(); }
    // The input points into this object's own storage.
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    // Lexes the argument and the item into the input, replacing any earlier
    // one; on failure the input is left empty.
    std::optional<LexError> load(std::string_view argument, std::string_view item);

    // Valid until the next load.
    const qv_input &input() const { return input_; }
    const SpanTable &spans() const { return spans_; }

    Output expand() const;

    // Loads, expands and renders the output; a lexing failure renders as
    // `lex error: ` and the error.
    std::string expand_rendered(std::string_view argument, std::string_view item,
                                SpanStyle style = SpanStyle::Start);

    std::string render_argument(SpanStyle style = SpanStyle::Start) const;
    std::string render_item(SpanStyle style = SpanStyle::Start) const;
    std::string render(const qv_output &output, SpanStyle style = SpanStyle::Start) const;
    std::string source(const qv_output &output) const;
    std::string render_span(qv_span span, SpanStyle style = SpanStyle::Range) const;

private:
    void publish();

    Stream stream_;
    SpanTable spans_;
    std::uint32_t arg_len_ = 0;
    qv_input input_{};
};

} // namespace qv::testhost
