#include "token.h"

namespace qv {

namespace {

void mark(std::vector<std::uint64_t> &bits, TokenIndex i) { bits[i / 64] |= std::uint64_t{1} << (i % 64); }

std::vector<std::uint64_t> stream_ends(const qv_token *tokens, TokenIndex count) {
    std::vector<std::uint64_t> bits(count / 64 + 1, 0);
    for (TokenIndex h = 0; h < count; ++h) {
        if (tokens[h].kind == QV_GROUP && tokens[h].extent > 0) mark(bits, h + tokens[h].extent);
    }
    if (count > 0) mark(bits, count - 1);
    return bits;
}

} // namespace

TokenTable::TokenTable(const qv_token *tokens, const char *arena, TokenIndex count)
    : stream_ends_(stream_ends(tokens, count)), view_(tokens, arena, stream_ends_.data()) {}

TokenTable::TokenTable(const qv_input &input) : TokenTable(input.tokens, input.arena, input.arg_len + input.item_len) {
    if (input.arg_len > 0) mark(stream_ends_, input.arg_len - 1);
}

} // namespace qv
