// Deep nesting of every recursive construct must end in an expansion or in
// the nesting-limit error, never in a crash; nesting that rustc compiles must
// expand; and the stack the core uses at the limit must fit the compiler
// thread's stack with room to spare. Every expansion here runs on a thread
// whose stack is a painted buffer of known size, so its depth is measured.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "check.h"
#include "cursor.h"
#include "host.h"

namespace {

using qv::testhost::Host;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// rustc runs procedural macros on its main thread: 8 MiB. At the nesting
// limit the core may use half of it; what rustc itself hands over nests far
// less deeply, since its own parser gives out first.
constexpr std::size_t kCompilerStack = std::size_t{8} << 20;
constexpr std::size_t kCoreBudget = kCompilerStack / 2;
// Sanitizer frames are several times larger; those builds check the outcome
// only, on a stack big enough for them.
constexpr std::size_t kThreadStack = kSanitized ? kCompilerStack * 8 : kCompilerStack;

constexpr unsigned char kPaint = 0xA5;

struct Call {
    const std::function<void()> *body;
};

void *run_call(void *arg) {
    (*static_cast<Call *>(arg)->body)();
    return nullptr;
}

// Runs `body` on a thread with a fresh stack of kThreadStack bytes and
// returns how many bytes of that stack it touched.
std::size_t run_measured(const std::function<void()> &body) {
    void *stack = mmap(nullptr, kThreadStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    EXPECT_NE(stack, MAP_FAILED);
    if (stack == MAP_FAILED) return 0;
    std::memset(stack, kPaint, kThreadStack);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstack(&attr, stack, kThreadStack);
    Call call{&body};
    pthread_t thread;
    EXPECT_EQ(pthread_create(&thread, &attr, run_call, &call), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    // The stack grows down: the lowest byte that lost its paint marks the depth.
    const auto *bytes = static_cast<const unsigned char *>(stack);
    const std::size_t untouched =
        static_cast<std::size_t>(std::find_if(bytes, bytes + kThreadStack, [](unsigned char b) { return b != kPaint; }) - bytes);
    munmap(stack, kThreadStack);
    return kThreadStack - untouched;
}

std::string repeat(const std::string &s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

// An item that nests one construct `depth` levels deep:
// prefix, open × depth, middle, close × depth, suffix.
struct Nest {
    const char *name;
    const char *prefix;
    const char *open;
    const char *middle;
    const char *close;
    const char *suffix;

    std::string item(std::size_t depth) const {
        return std::string(prefix) + repeat(open, depth) + middle + repeat(close, depth) + suffix;
    }
};

const Nest kNests[] = {
    {"parentheses", "fn f() { ", "(", "1", ")", " }"},
    {"blocks", "fn f() { ", "{ ", "", "} ", "}"},
    {"unsafe blocks", "fn f() { ", "unsafe { ", "", "} ", "}"},
    {"loops", "fn f() { ", "loop { ", "", "} ", "}"},
    {"closures", "fn f() { ", "|x| ", "x", "", " }"},
    {"closures with blocks", "fn f() { ", "move || { ", "", "} ", "}"},
    {"calls", "fn f() { ", "g(", "x", ")", " }"},
    {"arrays", "fn f() { ", "[", "1", "]", " }"},
    {"tuples", "fn f() { ", "(", "1", ",)", " }"},
    {"struct literals", "fn f() { ", "S { a: ", "1", " }", " }"},
    {"negation", "fn f() { ", "-", "x", "", " }"},
    {"not", "fn f() { ", "!", "x", "", " }"},
    {"references", "fn f() { ", "&", "x", "", " }"},
    {"dereferences", "fn f() { ", "*", "x", "", " }"},
    {"returns", "fn f() { ", "return ", "x", "", " }"},
    {"assignments", "fn f() { a", " = a", "", "", "; }"},
    {"else if chains", "fn f() { if a {}", " else if a {}", "", "", " }"},
    {"if conditions", "fn f() { ", "if ", "a", " {}", " }"},
    {"match arms", "fn f() { ", "match x { _ => ", "1", " }", " }"},
    {"turbofish", "fn f() { ", "a::<", "u8", ">", "(); }"},
    {"invisible groups in the body", "fn f() { ", "\u00ab", "1", "\u00bb", " }"},
    {"macro call token trees", "fn f() { m!", "(", "", ")", "; }"},
    {"tuple types", "fn f(x: ", "(", "u8", ",)", ") {}"},
    {"generic arguments", "fn f(x: ", "Vec<", "u8", ">", ") {}"},
    {"reference types", "fn f(x: ", "&", "u8", "", ") {}"},
    {"pointer types", "fn f(x: ", "*const ", "u8", "", ") {}"},
    {"slice types", "fn f(x: ", "[", "u8", "]", ") {}"},
    {"function pointer types", "fn f(x: ", "fn() -> ", "u8", "", ") {}"},
    {"trait object arguments", "fn f(x: ", "Box<dyn Fn() -> ", "u8", ">", ") {}"},
    {"return types", "fn f() -> ", "Option<", "u8", ">", " {}"},
    {"bounds", "fn f<T: ", "Tr<", "u8", ">", ">() {}"},
    {"where clauses", "fn f() where T: ", "Tr<", "u8", ">", " {}"},
    {"qualified self types", "fn f(x: ", "<", "u8", " as A>::B", ") {}"},
    {"qualified paths in expressions", "fn f() { ", "<", "u8", " as A>::B", " }"},
    {"generic arguments without spaces", "fn f(x: ", "A<", "u8", ">", ") {}"},
    {"invisible groups in types", "fn f(x: ", "\u00ab", "u8", "\u00bb", ") {}"},
    {"parenthesised patterns", "fn f(", "(", "x", ")", ": u8) {}"},
    {"tuple patterns", "fn f() { let ", "(", "x", ",)", " = y; }"},
    {"slice patterns", "fn f() { let ", "[", "x", "]", " = y; }"},
    {"reference patterns", "fn f() { let ", "&", "x", "", " = y; }"},
    {"binding patterns", "fn f() { let ", "a @ ", "b", "", " = y; }"},
    {"struct patterns", "fn f() { let ", "S { a: ", "x", " }", " = y; }"},
    {"attribute arguments", "#[a", "(", "", ")", "] fn f() {}"},
};

// Names the construct in test output instead of the parameter's bytes.
void PrintTo(const Nest &nest, std::ostream *os) { *os << nest.name; }

struct Outcome {
    std::string fault;       // a failed output check
    std::string message;     // the compile error, or empty on success
    bool at_item_token = false;
    std::size_t stack = 0;
};

Outcome expand_measured(Host &host, bool round_trip) {
    Outcome result;
    const std::function<void()> body = [&] {
        const qv::testhost::Output output = host.expand();
        qv::testhost::Stream resolved;
        if (auto fault = qv::testhost::resolve_output(*output, host.input(), resolved)) {
            result.fault = *fault;
            return;
        }
        if (auto message = qv::testhost::compile_error_message(resolved)) {
            result.message = *message;
            const auto *range = host.spans().find(resolved.tokens[0].span);
            result.at_item_token = range != nullptr && range->origin == qv::testhost::Origin::Item;
        } else if (round_trip) {
            if (auto fault = qv::testhost::check_round_trip(host.input(), resolved, true)) {
                result.fault = *fault;
            }
        }
    };
    result.stack = run_measured(body);
    return result;
}

constexpr const char *kTooDeep = "\"nesting too deep for the `corresponds` attribute\"";
constexpr std::size_t kMillion = 1000000;

class DeepNesting : public testing::TestWithParam<Nest> {};

TEST_P(DeepNesting, AMillionLevelsExpandOrHitTheLimit) {
    Host host;
    ASSERT_FALSE(host.load("native_fn", GetParam().item(kMillion)));
    const Outcome outcome = expand_measured(host, false);
    EXPECT_EQ(outcome.fault, "");
    if (!outcome.message.empty()) {
        EXPECT_EQ(outcome.message, kTooDeep);
        EXPECT_TRUE(outcome.at_item_token) << "the limit is reported at the token where it is reached";
    }
    std::printf("%-32s %8zu bytes of stack\n", GetParam().name, outcome.stack);
    if (!kSanitized) {
        EXPECT_LT(outcome.stack, kCoreBudget);
    }
}

// Well inside what rustc itself compiles; a limit that refused these would
// reject working code.
TEST_P(DeepNesting, TwoHundredLevelsExpandAndRoundTrip) {
    Host host;
    ASSERT_FALSE(host.load("native_fn", GetParam().item(200)));
    const Outcome outcome = expand_measured(host, true);
    EXPECT_EQ(outcome.fault, "");
    EXPECT_EQ(outcome.message, "");
}

INSTANTIATE_TEST_SUITE_P(Constructs, DeepNesting, testing::ValuesIn(kNests), [](const auto &info) {
    std::string name = info.param.name;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

// The deepest bodies that rustc's own parser gets through.
TEST(DeepNesting, WhatRustcCompilesExpands) {
    for (const auto &[nest, depth] : {std::pair{kNests[0], 800}, std::pair{kNests[1], 500}}) {
        Host host;
        ASSERT_FALSE(host.load("native_fn", nest.item(depth)));
        const Outcome outcome = expand_measured(host, true);
        EXPECT_EQ(outcome.fault, "") << nest.name;
        EXPECT_EQ(outcome.message, "") << nest.name;
    }
}

TEST(DeepNesting, ArgumentInAMillionInvisibleGroups) {
    Host host;
    ASSERT_FALSE(host.load(repeat("\u00ab", kMillion) + "x" + repeat("\u00bb", kMillion), "fn f() {}"));
    const Outcome outcome = expand_measured(host, true);
    EXPECT_EQ(outcome.fault, "");
    EXPECT_EQ(outcome.message, "");
}

} // namespace
