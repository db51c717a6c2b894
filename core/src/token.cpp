#include "token.h"

namespace qv {

std::vector<std::uint64_t> unjoined_at_none_groups(const qv_token *tokens, TokenIndex count) {
    std::vector<std::uint64_t> bits;
    auto mark = [&](TokenIndex i) {
        if (bits.empty()) bits.assign(count / 64 + 1, 0);
        bits[i / 64] |= std::uint64_t{1} << (i % 64);
    };
    for (TokenIndex h = 0; h < count; ++h) {
        if (tokens[h].kind != QV_GROUP || tokens[h].delim != QV_NONE) continue;
        if (h > 0) mark(h - 1);
        if (tokens[h].extent > 0) mark(h + tokens[h].extent);
    }
    return bits;
}

} // namespace qv
