// The entry of one use of the attribute: parse the argument, parse the item,
// print the function back with the added documentation, or print the error.
#include <memory>
#include <new>

#include "argument.h"
#include "compile_error.h"
#include "docs.h"
#include "printer.h"
#include "quarvel/flat.h"
#include "syntax/function.h"
#include "syntax/signature.h"
#include "syntax/vis.h"

namespace qv {

namespace {

struct OwnedOutput : qv_output {
    std::vector<qv_out> entry_store;
    std::string arena_store;
};

void corresponds(const qv_input &in, const Tokens &tokens, Printer &out) {
    const TokenIndex item_begin = in.arg_len;
    const TokenIndex item_end = in.arg_len + in.item_len;

    ParseState arg_state(tokens, in.call_site);
    Result<TokenIndex> ident = parse_argument(arg_state, 0, in.arg_len);
    if (!ident.ok()) return print_compile_error(ident.error(), in.call_site, out);

    // Tree nodes take a few dozen bytes per input token.
    Arena arena(std::size_t{in.item_len} * 32);
    ParseState item_state(tokens, in.call_site);
    Result<syntax::FnItem *> fn = syntax::parse_function_item(item_state, item_begin, item_end, arena);
    if (!fn.ok()) return print_compile_error(fn.error(), in.call_site, out);

    const std::string name = native_name(tokens, ident.value());
    const std::string line = documentation_line(name);
    const syntax::FnItem &item = *fn.value();
    syntax::print_outer_attributes(item, out);
    print_added_docs(out, line, name, in.call_site);
    syntax::print_visibility(item.vis, out);
    syntax::print_signature(item.sig, out);
    syntax::print_body(item, out);
}

} // namespace

} // namespace qv

extern "C" qv_output *qv_expand(const qv_input *input) noexcept {
    auto *result = new qv::OwnedOutput();
    const qv::TokenTable table(*input);
    const qv::Tokens &tokens = table.tokens();
    qv::Printer out(tokens);
    // The output is the item again plus a few dozen entries of documentation.
    out.reserve(std::size_t{input->item_len} + 64);
    qv::corresponds(*input, tokens, out);
    if (table.has_none_groups()) out.settle_spacing();
    result->entry_store = std::move(out.entries());
    result->arena_store = std::move(out.arena());
    result->entries = result->entry_store.data();
    result->count = result->entry_store.size();
    result->arena = result->arena_store.data();
    result->arena_len = result->arena_store.size();
    return result;
}

extern "C" void qv_output_free(qv_output *output) noexcept { delete static_cast<qv::OwnedOutput *>(output); }
