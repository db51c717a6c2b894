// Rust source text through the test host's lexer into the core. The first
// line is the attribute's argument, the rest the item; text that does not
// lex is skipped, as the compiler would never hand it over.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "check.h"
#include "host.h"
#include "large_stack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::size_t newline = text.find('\n');
    const std::string_view argument = newline == std::string_view::npos ? std::string_view() : text.substr(0, newline);
    const std::string_view item = newline == std::string_view::npos ? text : text.substr(newline + 1);

    qv::fuzz::run_on_large_stack([&] {
        qv::testhost::Host host;
        if (host.load(argument, item)) return;
        const qv::testhost::Output output = host.expand();
        if (auto fault = qv::testhost::check_expansion(host.input(), *output, true)) {
            std::fprintf(stderr, "fault: %s\n", fault->c_str());
            std::abort();
        }
    });
    return 0;
}
