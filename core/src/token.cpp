/*
 * Builds the bitmap that tells the token view where a group or stream ends, so that joining never
 * looks across an edge.
 */
#include "token.h"

namespace qv {

namespace {

void mark(std::uint64_t *bits, TokenIndex i) { bits[i / 64] |= std::uint64_t{1} << (i % 64); }

} // namespace

// `view_` takes the bitmap's address, so `stream_ends_` must be declared before it and must not be
// resized afterwards.
TokenTable::TokenTable(const qv_token *tokens, const char *arena, TokenIndex count)
    : stream_ends_(count / 64 + 1, 0), view_(tokens, arena, stream_ends_.data()) {
    std::uint64_t *bits = stream_ends_.data();
    bool none_groups = false;
    for (TokenIndex h = 0; h < count; ++h) {
        const qv_token &t = tokens[h];
        if (t.kind != QV_GROUP) continue;
        // A group at 3 with extent 2 holds entries 4 and 5, so bit 5 is set; an empty group has no
        // last token to mark.
        if (t.extent > 0) mark(bits, h + t.extent);
        none_groups |= t.delim == QV_NONE;
    }
    has_none_groups_ = none_groups;
    if (count > 0) mark(bits, count - 1);
}

TokenTable::TokenTable(const qv_input &input) : TokenTable(input.tokens, input.arena, input.arg_len + input.item_len) {
    if (input.arg_len > 0) mark(stream_ends_.data(), input.arg_len - 1);
}

} // namespace qv
