#include "printer.h"

#include "escape.h"

namespace qv {

void Printer::string_literal(std::string_view text, Span span) {
    std::string source = string_literal_source(text);
    push(QV_OUT_STRING, 0, add_text(source), source.size(), span);
}

} // namespace qv
