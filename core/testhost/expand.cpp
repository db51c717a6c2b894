// The parts of the host that call into the core, apart from the lexer and
// renderers so that those link without it.

#include "host.h"

namespace qv::testhost {

Output::~Output() {
    if (output_ != nullptr) qv_output_free(output_);
}

Output &Output::operator=(Output &&other) noexcept {
    if (this != &other) {
        if (output_ != nullptr) qv_output_free(output_);
        output_ = other.output_;
        other.output_ = nullptr;
    }
    return *this;
}

Output Host::expand() const { return Output(qv_expand(&input_)); }

std::string Host::expand_rendered(std::string_view argument, std::string_view item, SpanStyle style) {
    if (auto error = load(argument, item)) return "lex error: " + error->to_string();
    return render(*expand(), style);
}

} // namespace qv::testhost
