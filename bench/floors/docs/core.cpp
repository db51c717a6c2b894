// A core that parses nothing: `#[doc = ""]`, the documentation line and the
// alias for the argument's first token, then the item echoed as the
// token-walk floor echoes it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quarvel/flat.h"

namespace {

// Derives from `qv_output` so that the pointer handed to the host is also the owner of both
// buffers, which `qv_output_free` releases by casting back. The base's pointers stay unset while
// entries are added, because growth can move either buffer.
struct OwnedOutput : qv_output {
    std::vector<qv_out> store;
    std::string text;

    void push(std::uint8_t kind, std::uint32_t value = 0, std::uint32_t len = 0) {
        qv_out e{};
        e.kind = kind;
        e.value = value;
        e.text_len = len;
        e.span = 0;  // the call site
        store.push_back(e);
    }
    // The offset is read before the append, so it names the first byte of `s` in `text`.
    void with_text(std::uint8_t kind, std::string_view s) {
        push(kind, static_cast<std::uint32_t>(text.size()), static_cast<std::uint32_t>(s.size()));
        text.append(s);
    }
    void punct(char c) { push(QV_OUT_PUNCT, static_cast<unsigned char>(c)); }
    std::size_t open(std::uint8_t delim) {
        push(QV_OUT_GROUP);
        store.back().delim = delim;
        return store.size() - 1;
    }
    // Counts what was pushed after the header: with the header at index 1 and five entries stored,
    // the extent is 5 - 1 - 1 = 3. Inner groups must be closed with their own index, as in `alias`
    // below.
    void close(std::size_t group) { store[group].extent = static_cast<std::uint32_t>(store.size() - group - 1); }
    void string(std::string_view s) { with_text(QV_OUT_STRING, "\"" + std::string(s) + "\""); }
};

void added_docs(OwnedOutput &o, std::string_view name) {
    o.punct('#');
    std::size_t g = o.open(QV_BRACKET);
    o.with_text(QV_OUT_IDENT, "doc");
    o.punct('=');
    o.with_text(QV_OUT_LEX, "\"\"");
    o.close(g);

    o.punct('#');
    g = o.open(QV_BRACKET);
    o.with_text(QV_OUT_IDENT, "doc");
    o.punct('=');
    const std::string n(name);
    o.string("This corresponds to [`" + n + "`](https://www.quarvel.org/docs/manmaster/man3/" + n + ".html).");
    o.close(g);

    o.punct('#');
    g = o.open(QV_BRACKET);
    o.with_text(QV_OUT_IDENT, "doc");
    std::size_t p = o.open(QV_PAREN);
    o.with_text(QV_OUT_IDENT, "alias");
    o.punct('=');
    o.string(name);
    o.close(p);
    o.close(g);
}

} // namespace

extern "C" qv_output *qv_expand(const qv_input *input) noexcept {
    auto *out = new OwnedOutput();
    // Only the first argument token is read, and an empty argument adds no attributes.
    if (input->arg_len > 0) added_docs(*out, {input->arena + input->tokens[0].text, input->tokens[0].text_len});
    const std::uint32_t begin = input->arg_len;
    const std::uint32_t end = begin + input->item_len;
    for (std::uint32_t i = begin; i < end; ++i) {
        const qv_token &t = input->tokens[i];
        if (t.kind == QV_GROUP) {
            out->push(QV_OUT_GROUP);
            out->store.back().delim = t.delim;
            out->store.back().span = t.span;
            // The extent carries over unchanged because each item token yields exactly one output
            // entry.
            out->store.back().extent = t.extent;
        } else {
            // `i` counts from the start of the input array, argument included, as a copy entry
            // requires.
            out->push(QV_OUT_COPY, i);
            out->store.back().span = t.span;
        }
    }
    // Set after the last push, when neither buffer can move any more.
    out->entries = out->store.data();
    out->count = out->store.size();
    out->arena = out->text.data();
    out->arena_len = out->text.size();
    return out;
}

extern "C" void qv_output_free(qv_output *output) noexcept { delete static_cast<OwnedOutput *>(output); }
