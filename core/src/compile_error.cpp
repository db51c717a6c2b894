/*
 * Turns each message of a parse error into its own macro invocation, appended to the printer in
 * order.
 */
#include "compile_error.h"

namespace qv {

namespace {

void print_message(const Message &m, Span call_site, Printer &out) {
    const bool same_thread = m.thread == ThreadId::current();
    const Span first = same_thread ? m.first : call_site;
    const Span last = same_thread ? m.last : call_site;
    out.punct(':', true, first);
    out.punct(':', false, first);
    out.ident("core", false, first);
    out.punct(':', true, first);
    out.punct(':', false, first);
    out.ident("compile_error", false, first);
    out.punct('!', false, first);
    // The path carries `first` and the braces and text carry `last`, so the invocation covers the
    // message's range from end to end.
    std::size_t group = out.open_group(Delim::Brace, last);
    out.string_literal(m.text, last);
    out.close_group(group);
}

} // namespace

void print_compile_error(const ParseError &error, Span call_site, Printer &out) {
    for (const Message &m : error.messages()) print_message(m, call_site, out);
}

} // namespace qv
