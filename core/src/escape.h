// The text of a string literal, written the way the compiler's own
// string-literal constructor writes it.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// The escaped contents of a plain string literal whose value is `text`
// (UTF-8), without the surrounding quotes. Invalid UTF-8 bytes are written
// as U+FFFD.
std::string escape_string_contents(std::string_view text);

// The whole literal: the escaped contents between double quotes.
std::string string_literal_source(std::string_view text);

} // namespace qv
