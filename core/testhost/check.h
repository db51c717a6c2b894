// Checks on one expansion that hold for every input: the output is well
// formed for the Rust face (whose conversion would panic otherwise), and an
// accepted function printed back and expanded again gives the same tokens.
// Shared by the fuzz targets and the nesting tests; nothing here recurses.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host.h"

namespace qv::testhost {

// Resolves an output into a self-contained stream: COPY entries become the
// input token they name, LEX texts are lexed with the lexed-text span and the
// groups the core made carry their one span as all three. Returns what is
// malformed instead: an empty output, a bad entry kind, delimiter or extent,
// a copy of a group or out of range, text outside the arena or not UTF-8, a
// punctuation character or identifier the host would refuse, a string
// literal that does not lex to one literal, or a span handle the input never
// had.
std::optional<std::string> resolve_output(const qv_output &output, const qv_input &input, Stream &result);

// The message of a stream that is one compile-error invocation, if it is one.
std::optional<std::string> compile_error_message(const Stream &stream);

// Expands `input`'s argument again with `first` (the resolved output of
// `input`) as the item, and compares the result with `first` plus another
// copy of the added documentation. When `with_spans`, the item keeps the
// spans of `first` and spans are compared too; otherwise the item is lexed
// from the output's source text and only the tokens are compared.
std::optional<std::string> check_round_trip(const qv_input &input, const Stream &first, bool with_spans);

// Everything above for one expansion: the error, or none.
std::optional<std::string> check_expansion(const qv_input &input, const qv_output &output, bool text_round_trip);

} // namespace qv::testhost
