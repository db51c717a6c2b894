// Throughput of one expansion, from input already in the flat form to the
// flat output: small wrappers as users write them, and one function whose
// body grows from a thousand to a million tokens, where the cost per token
// must stay flat.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "host.h"

namespace {

constexpr std::string_view kFreeWrapper = R"(
/// Returns the width of the widget, in pixels.
///
/// Fails when the handle was closed.
#[inline]
pub fn widget_width(handle: &Handle) -> Result<u32, Error> {
    let raw = handle.raw();
    if raw == 0 {
        return Err(Error::Gone);
    }
    Ok((raw as u32).wrapping_add(7))
}
)";

constexpr std::string_view kGenericWrapper = R"(
/// Sums the items that `keep` accepts.
#[must_use]
pub fn sum_kept<'a, T, F>(items: &'a [T], mut keep: F) -> u64
where
    T: Copy + Into<u64>,
    F: FnMut(&T) -> bool,
{
    items.iter().filter(|x| keep(x)).map(|&x| x.into()).sum::<u64>()
}
)";

constexpr std::string_view kMethodWrapper = R"(
/// Pushes every value that `keep` accepts.
#[doc = "Returns how many it pushed."]
pub(crate) fn extend<I>(&mut self, values: I, keep: impl Fn(u32) -> bool) -> usize
where
    I: IntoIterator<Item = u32>,
{
    let before = self.items.len();
    for v in values {
        if keep(v) {
            self.items.push(v ^ 3);
        }
    }
    self.items.len() - before
}
)";

// About thirty tokens of everyday expressions, groups nested three deep.
constexpr std::string_view kStatement =
    "let v = x.wrapping_mul(3) + table[(x & 7) as usize] * f::<u8>(&y, [z; 4]);\n";

// The input lexed by the test host, outside the timed loop.
struct Expansion {
    qv::testhost::Host host;
    std::uint32_t tokens = 0;
};

// False when the host cannot lex `item`.
bool load(Expansion &e, std::string_view item) {
    if (e.host.load("qv_native_fn", item)) return false;
    e.tokens = e.host.input().arg_len + e.host.input().item_len;
    return true;
}

std::string large_function(std::int64_t target_tokens) {
    std::string text = "/// A long body.\npub fn large(x: u32, y: &[u8], z: u8) -> u32 {\n";
    const std::int64_t per_statement = 30;
    for (std::int64_t n = 30; n < target_tokens; n += per_statement) text += kStatement;
    text += "x }\n";
    return text;
}

void run(benchmark::State &state, const Expansion &e) {
    const qv_input &input = e.host.input();
    {
        // A rejected input would measure the error road instead.
        qv_output *probe = qv_expand(&input);
        const bool printed = probe->count >= input.item_len;
        qv_output_free(probe);
        if (!printed) {
            state.SkipWithError("the core rejected the input");
            return;
        }
    }
    for (auto _ : state) {
        qv_output *out = qv_expand(&input);
        benchmark::DoNotOptimize(out->count);
        qv_output_free(out);
    }
    state.SetItemsProcessed(state.iterations() * e.tokens);
    state.counters["tokens"] = e.tokens;
}

void small(benchmark::State &state, std::string_view item) {
    Expansion e;
    if (!load(e, item)) return state.SkipWithError("the test host could not lex the input");
    run(state, e);
}

void large(benchmark::State &state) {
    Expansion e;
    if (!load(e, large_function(state.range(0)))) return state.SkipWithError("the test host could not lex the input");
    run(state, e);
    state.SetComplexityN(e.tokens);
}

} // namespace

BENCHMARK_CAPTURE(small, free_fn, kFreeWrapper)->Name("Small/free_fn");
BENCHMARK_CAPTURE(small, generic_fn, kGenericWrapper)->Name("Small/generic_fn");
BENCHMARK_CAPTURE(small, method, kMethodWrapper)->Name("Small/method");
BENCHMARK(large)->Name("Large")->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
