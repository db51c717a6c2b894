// Parses test text with one grammar entry point and renders what printing
// the tree gives back, or the error with its span, in the test host's
// notation.
#pragma once

#include "host.h"

#include <string>
#include <string_view>

#include "arena.h"
#include "cursor.h"
#include "printer.h"

namespace grammar_fixture {

struct Printed {
    std::string source; // the input tokens rendered
    std::string output; // what printing gave, or the error
};

inline qv_output as_output(qv::Printer &out) {
    return qv_output{out.entries().data(), out.entries().size(), out.arena().data(), out.arena().size()};
}

// A rendering with the joint marks taken out.
inline std::string without_joints(std::string text) {
    std::string out;
    for (char ch : text) {
        if (ch != '~') out += ch;
    }
    return out;
}

// `parse(cursor, arena)` over the whole text, which must be used up;
// `print(tree, printer)` renders the result.
template <class Parse, class Print>
Printed round_trip(std::string_view text, Parse parse, Print print) {
    using qv::testhost::SpanStyle;
    qv::testhost::Host host;
    if (auto error = host.load("x", text)) return {"", "lex error " + error->to_string()};
    const qv_input &in = host.input();
    const qv::TokenTable table(in);
    const qv::Tokens &tokens = table.tokens();
    qv::ParseState state(tokens, in.call_site);
    qv::Cursor c(state, in.arg_len, in.arg_len + in.item_len, in.call_site);
    qv::Arena arena;
    auto tree = parse(c, arena);
    if (!tree.ok()) {
        const auto &m = tree.error().messages().front();
        return {host.render_item(), "error " + m.text + " at " + host.render_span(m.first, SpanStyle::Start)};
    }
    if (!c.eof()) return {host.render_item(), "stopped at " + host.render_span(c.token_span(c.peek()), SpanStyle::Start)};
    if (state.has_unread) {
        return {host.render_item(), "unread token at " + host.render_span(tokens.span(state.unread), SpanStyle::Start)};
    }
    qv::Printer out(tokens);
    print(tree.value(), out);
    qv_output o = as_output(out);
    return {host.render_item(), host.render(o)};
}

} // namespace grammar_fixture
