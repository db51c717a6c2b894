// Arbitrary well-formed flat streams straight into the core: random kinds,
// flags and texts, odd literal texts, groups of every delimiter nested to any
// depth, empty none-delimited groups anywhere. Malformed extents are not
// made: the Rust face builds every stream from real token trees.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "check.h"
#include "host.h"
#include "large_stack.h"

namespace {

using qv::testhost::Stream;

// Words the grammar looks for, so that random streams reach deep rules.
constexpr std::array<const char *, 64> kWords = {
    "fn", "pub", "const", "async", "unsafe", "extern", "self", "Self", "mut", "where", "struct", "impl",
    "dyn", "for", "let", "match", "if", "else", "loop", "while", "move", "ref", "return", "crate",
    "super", "in", "as", "_", "union", "default", "safe", "break", "continue", "yield", "await", "box",
    "static", "type", "trait", "enum", "mod", "use", "macro_rules", "doc", "a", "b", "T", "U",
    "Vec", "Option", "i32", "u8", "str", "x", "y", "f", "gen", "try", "raw", "macro", "abstract", "é", "x\u0301", "r",
};

// Several entries are not valid literals, such as the empty text, a lone quote, `-1` or two
// strings in one, so a literal token's text can be nearly anything here.
constexpr std::array<const char *, 40> kLiterals = {
    "1", "0", "1u8", "0x_ff_i64", "1.0", "1e10", "1.5f32", "0b101", "'c'", "'\\''", "'\\u{10FFFF}'", "b'x'",
    "\"\"", "\"a\"", "\"\\\"\\\\\"", "\"\\0\"", "\"\\u{0}\"", "\"\t\n\r\"", "r\"x\"", "r#\"a\"b\"#", "br\"x\"",
    "b\"\\xff\"", "c\"x\"", "cr#\"y\"#", "\"x\"suffix", "1suffix", "'a'b", "\"\x01\x7f\"", "\"\xc3\xa9\"",
    "'", "\"", "r#", "\"unterminated", "1.", ".5", "", "\"\\\"", "-1", "\"a\" \"b\"", "\"\xe2\x80\xa8\"",
};

// The quote is included, so it turns up both with and without an identifier behind it.
constexpr std::string_view kPunct = "=<>!~+-*/%^&|@.,;:#$?'";

// Turns the fuzzer's bytes into a token stream. Argument and item must come from the same builder,
// one after the other, because the input expects them back to back in one array. `in` is a
// reference, so the provider has to outlive the builder.
struct Builder {
    FuzzedDataProvider &in;
    Stream stream;
    qv_span next_span = 2; // 0 and 1 stand for the call site and lexed text

    // Mixes fresh handles with repeated ones, so that tokens may share a span or carry the call
    // site's.
    qv_span span() { return in.ConsumeBool() ? next_span++ : in.ConsumeIntegralInRange<qv_span>(0, next_span); }

    void leaf(std::uint8_t kind, std::uint8_t flags, const std::string &text) {
        qv_token t{};
        t.kind = kind;
        t.flags = flags;
        t.text = static_cast<std::uint32_t>(stream.arena.size());
        t.text_len = static_cast<std::uint32_t>(text.size());
        t.span = span();
        stream.arena += text;
        stream.tokens.push_back(t);
    }

    void ident() {
        // The raw flag is drawn independently of the text, so it can land on any word, `self` and
        // `_` included. Once the data has run out each draw gives its lowest value, which makes a
        // raw identifier with an empty text.
        const std::uint8_t flags = in.ConsumeIntegralInRange(0, 7) == 0 ? QV_FLAG_RAW : 0;
        std::string text = in.ConsumeIntegralInRange(0, 15) == 0 ? in.ConsumeRandomLengthString(12)
                                                                 : kWords[in.ConsumeIntegralInRange<std::size_t>(0, kWords.size() - 1)];
        leaf(QV_IDENT, flags, text);
    }

    void punct() {
        const char c = kPunct[in.ConsumeIntegralInRange<std::size_t>(0, kPunct.size() - 1)];
        leaf(QV_PUNCT, in.ConsumeBool() ? QV_FLAG_JOINT : 0, std::string(1, c));
    }

    void literal() {
        std::string text = in.ConsumeIntegralInRange(0, 7) == 0 ? in.ConsumeRandomLengthString(16)
                                                                : kLiterals[in.ConsumeIntegralInRange<std::size_t>(0, kLiterals.size() - 1)];
        leaf(QV_LITERAL, 0, text);
    }

    // Returns the header's index for `close`; a pointer would dangle once `tokens` grows.
    std::size_t open(std::uint8_t delim) {
        qv_token t{};
        t.kind = QV_GROUP;
        t.delim = delim;
        t.span = span();
        t.open = span();
        t.close = span();
        stream.tokens.push_back(t);
        return stream.tokens.size() - 1;
    }

    void close(std::size_t header) {
        // With the header at index 4 and nine tokens in the stream, the extent is 9 - 4 - 1 = 4.
        stream.tokens[header].extent = static_cast<std::uint32_t>(stream.tokens.size() - header - 1);
    }

    // Tokens until the data or `budget` runs out; returns how many it made.
    std::uint32_t run(std::size_t budget) {
        const std::size_t start = stream.tokens.size();
        std::vector<std::size_t> open_groups;
        // The budget is checked between steps only. A single step can add up to 64 headers, so a
        // budget of 1 may still yield 64 tokens.
        while (stream.tokens.size() - start < budget && in.remaining_bytes() > 0) {
            switch (in.ConsumeIntegralInRange(0, 11)) {
            case 0: case 1: case 2: ident(); break;
            case 3: case 4: case 5: punct(); break;
            case 6: literal(); break;
            // The range 0 to 3 covers the four delimiter kinds, the none-delimited one included.
            case 7: case 8: open_groups.push_back(open(in.ConsumeIntegralInRange<std::uint8_t>(0, 3))); break;
            case 9: // an empty none-delimited group, or several nested
                for (int n = in.ConsumeIntegralInRange(1, 3), k = 0; k < n; ++k) open_groups.push_back(open(QV_NONE));
                // The number of closes is independent of the number opened. Three opens and one
                // close leave two groups to take in later tokens, while one open and three closes
                // also end up to two enclosing groups.
                for (int closes = in.ConsumeIntegralInRange(0, 3); closes > 0 && !open_groups.empty(); --closes) {
                    close(open_groups.back());
                    open_groups.pop_back();
                }
                break;
            case 10: { // a run of one group kind, deep
                const std::uint8_t delim = in.ConsumeIntegralInRange<std::uint8_t>(0, 3);
                for (int n = in.ConsumeIntegralInRange(1, 64), k = 0; k < n; ++k) open_groups.push_back(open(delim));
                break;
            }
            default:
                // With nothing open this step makes no token, but drawing the case has used up
                // data, so the loop still ends.
                if (!open_groups.empty()) {
                    close(open_groups.back());
                    open_groups.pop_back();
                }
            }
        }
        // Closes what is left, innermost first, so that every header has its true extent and the
        // stream is well formed.
        while (!open_groups.empty()) {
            close(open_groups.back());
            open_groups.pop_back();
        }
        return static_cast<std::uint32_t>(stream.tokens.size() - start);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    Builder b{provider, {}};
    std::uint32_t arg_len = 0;
    if (provider.ConsumeIntegralInRange(0, 7) == 0) {
        // One run in eight or so gets an argument that may be empty, hold several tokens or
        // contain groups; the others get a single identifier.
        arg_len = b.run(provider.ConsumeIntegralInRange(0, 4));
    } else {
        b.ident();
        arg_len = 1;
    }
    const std::uint32_t item_len = b.run(8192);

    // The pointers are taken after both runs, since building can move the arena and the token
    // array.
    qv_input input{};
    input.arena = b.stream.arena.data();
    input.arena_len = b.stream.arena.size();
    input.tokens = b.stream.tokens.data();
    input.arg_len = arg_len;
    input.item_len = item_len;
    input.call_site = qv::testhost::SpanTable::kCallSite;
    // Capturing by reference works because the call joins its thread before it returns, while
    // `input` and `b` are still alive.
    qv::fuzz::run_on_large_stack([&] {
        const qv::testhost::Output output(qv_expand(&input));
        // Aborting makes libFuzzer report the input as a crash and keep it.
        if (auto fault = qv::testhost::check_expansion(input, *output, false)) {
            std::fprintf(stderr, "fault: %s\n", fault->c_str());
            std::abort();
        }
    });
    return 0;
}
