// The native name, the documentation line and the three documentation
// attributes added to every re-emitted function.
#pragma once

#include <string>
#include <string_view>

#include "printer.h"

namespace qv {

inline constexpr std::string_view kDocsBaseAddress = "https://www.quarvel.org";

// The identifier's printed text: "r#" for a raw identifier, then its name.
std::string native_name(const Tokens &tokens, TokenIndex ident);

std::string documentation_line(std::string_view native_name);

// `#[doc = ""]`, `#[doc = "<line>"]` and `#[doc(alias = "<name>")]`.
void print_added_docs(Printer &out, std::string_view line, std::string_view native_name, Span call_site);

} // namespace qv
