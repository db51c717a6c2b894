// A parse error as `::core::compile_error! { "message" }`, once per message.
#pragma once

#include "error.h"
#include "printer.h"

namespace qv {

// Appends the invocations for `error`. A message made on another thread has
// spans that mean nothing here, so it is reported at `call_site` instead.
void print_compile_error(const ParseError &error, Span call_site, Printer &out);

} // namespace qv
