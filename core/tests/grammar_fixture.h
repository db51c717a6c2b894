// Parses test text with one grammar entry point and renders what printing
// the tree gives back, or the error with its span, in the test host's
// notation.
#pragma once

#include "host.h"

#include <optional>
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

// Test text loaded into a host, with the parse state and a cursor over the
// whole item. On a lexing failure `lex_error` is set and the item is empty.
struct Parsing {
    explicit Parsing(std::string_view text)
        : lex_error(host.load("x", text)), table(host.input()), state(table.tokens(), host.input().call_site),
          cursor(state, host.input().arg_len, host.input().arg_len + host.input().item_len, host.input().call_site) {}

    const qv::Tokens &tokens() const { return table.tokens(); }

    qv::testhost::Host host;
    std::optional<qv::testhost::LexError> lex_error;
    qv::TokenTable table;
    qv::ParseState state;
    qv::Cursor cursor;
    qv::Arena arena;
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
    Parsing p(text);
    if (p.lex_error) return {"", "lex error " + p.lex_error->to_string()};
    const qv::testhost::Host &host = p.host;
    const qv::Tokens &tokens = p.tokens();
    qv::Cursor &c = p.cursor;
    auto tree = parse(c, p.arena);
    if (!tree.ok()) {
        const auto &m = tree.error().messages().front();
        return {host.render_item(), "error " + m.text + " at " + host.render_span(m.first, SpanStyle::Start)};
    }
    if (!c.eof()) return {host.render_item(), "stopped at " + host.render_span(c.token_span(c.peek()), SpanStyle::Start)};
    if (p.state.has_unread) {
        return {host.render_item(), "unread token at " + host.render_span(tokens.span(p.state.unread), SpanStyle::Start)};
    }
    qv::Printer out(tokens);
    print(tree.value(), out);
    qv_output o = as_output(out);
    return {host.render_item(), host.render(o)};
}

} // namespace grammar_fixture
