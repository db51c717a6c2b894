/*
 * Builds the text of the added documentation and emits it as three attributes in the output
 * stream. The name and the line are plain strings made beforehand; print_added_docs then places
 * them through doc_attribute, which opens the bracket group, lets a callback fill it and closes
 * it.
 */
#include "docs.h"

namespace qv {

std::string native_name(const Tokens &tokens, TokenIndex ident) {
    std::string name = tokens.is_raw(ident) ? "r#" : "";
    name += tokens.text(ident);
    return name;
}

std::string documentation_line(std::string_view name) {
    constexpr std::string_view first = "This corresponds to [`";
    constexpr std::string_view path = "/docs/manmaster/man3/";
    constexpr std::string_view last = ".html).";
    std::string line;
    // The 3 counts the "`](" between the two uses of the name.
    line.reserve(first.size() + 3 + kDocsBaseAddress.size() + path.size() + last.size() + 2 * name.size());
    line.append(first).append(name).append("`](").append(kDocsBaseAddress).append(path);
    line.append(name).append(last);
    return line;
}

namespace {

// `#` and a bracket group around `contents`, all at the call site.
template <class F>
void doc_attribute(Printer &out, Span site, F &&contents) {
    out.punct('#', false, site);
    std::size_t group = out.open_group(Delim::Bracket, site);
    out.ident("doc", false, site);
    contents();
    // The group's extent is the number of entries pushed since it was opened, so closing must
    // follow `contents()`.
    out.close_group(group);
}

} // namespace

void print_added_docs(Printer &out, std::string_view line, std::string_view name, Span site) {
    doc_attribute(out, site, [&] {
        out.punct('=', false, site);
        // The host lexes this literal, so it carries the host's span and not `site`.
        out.lex("\"\"");
    });
    doc_attribute(out, site, [&] {
        out.punct('=', false, site);
        out.string_literal(line, site);
    });
    doc_attribute(out, site, [&] {
        std::size_t alias = out.open_group(Delim::Paren, site);
        out.ident("alias", false, site);
        out.punct('=', false, site);
        out.string_literal(name, site);
        out.close_group(alias);
    });
}

} // namespace qv
