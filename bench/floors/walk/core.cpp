// A core that echoes the item: every leaf copied by index, every group
// rebuilt with its whole span, in one pass over the flat array.
#include <cstdint>
#include <vector>

#include "quarvel/flat.h"

namespace {

struct OwnedOutput : qv_output {
    std::vector<qv_out> store;
};

} // namespace

extern "C" qv_output *qv_expand(const qv_input *input) noexcept {
    auto *out = new OwnedOutput();
    const std::uint32_t begin = input->arg_len;
    const std::uint32_t end = begin + input->item_len;
    out->store.reserve(input->item_len);
    for (std::uint32_t i = begin; i < end; ++i) {
        const qv_token &t = input->tokens[i];
        qv_out e{};
        if (t.kind == QV_GROUP) {
            e.kind = QV_OUT_GROUP;
            e.delim = t.delim;
            e.span = t.span;
            e.extent = t.extent;
        } else {
            e.kind = QV_OUT_COPY;
            e.value = i;
        }
        out->store.push_back(e);
    }
    out->entries = out->store.data();
    out->count = out->store.size();
    out->arena = "";  // never null: the Rust side makes a slice of it
    out->arena_len = 0;
    return out;
}

extern "C" void qv_output_free(qv_output *output) noexcept { delete static_cast<OwnedOutput *>(output); }
