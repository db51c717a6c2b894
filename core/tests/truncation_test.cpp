// A function cut short after any of its tokens, the groups open there closed
// at that point, must come back or get an error: no rule reads past the end
// of the group it is in. Under the sanitizer build such a read is a report.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "check.h"
#include "host.h"

namespace {

using qv::testhost::Host;

constexpr const char *kRichFunction = R"(
#[inline] pub(crate) async unsafe extern "C" fn body<'a, T: Clone + 'a, const N: usize>(
    v: Vec<u32>, (a, b): (u8, u16), f: fn(x:&u8) -> u8, S { x:&y, .. }: S<'a>,
) -> impl Iterator<Item = &'a T> + 'a where T: ?Sized, for<'b> &'b T: Tr<'b> {
    #![allow(unused)]
    let Some(first) = opt else { return 0 };
    let mut total: u32 = match first { n if n > 10 && n != 12 => n << 1, 0..=3 | 7 => 1, _ => 2 };
    'outer: for i in 0..v.len() {
        while total >= 1_000 { if i % 2 == 0 { continue 'outer; } else if b { break 'outer; } else { } }
        total += v[i];
    }
    let add = |a: u32, b| -> u32 { a + b };
    let sum = v.iter().map(move |x| x * 2).collect::<Vec<u32>>().iter().sum::<u32>()?.await;
    let nested = pair.0.1 as u32 + <T as Tr>::C + Point { x: 1, y: -2, ..p }.x;
    let [x, .., z] = arr;
    fn inner(a: &mut u32) -> u32 { *a -= 1; *a }
    let raw = &raw const total;
    let _ = unsafe { *raw } ^ const { 1 } | loop { break 1; };
    struct L<T>(T); impl<T> L<T> { fn f(&self) {} } use a::{b, c::*};
    m! { anything } vec![add(total, nested), sum].len() as u32 >> 1
}
)";

constexpr const char *kItemsInABody = R"(
fn items(self: Box<Self>, #[a] x: impl Fn(u8) -> u8 + Send) -> (dyn Tr + 'static, [u8; 4], *const u8) {
    enum E { A = 1, B(u8), C { x: u8 } }
    union U { a: u8 }
    unsafe trait Tr<T>: Sized where T: Copy { const C: u8; type A: B; fn f(&mut self, ...) -> Self; }
    impl<T> !Send for L<T> {}
    extern "C" { safe fn g(x: u8); static S: u8; }
    mod m { pub(in crate::a) use super::*; }
    extern crate core as k;
    macro_rules! mm { ($x:expr) => { $x }; }
    static mut S: &str = "s";
    type A<'a> = &'a dyn for<'b> Fn(&'b u8);
    let (x @ 1..=5 | x @ 7..) = y else { loop {} };
    let (ref mut a, box_, &[b, ..]) = t;
    if let Some(x) = y && let Ok(z) = x { a as u8 } else if c { return; } else { yield_(); }
    x = |&(a, b): &(u8, u8)| -> u8 { a }; x.0 += 1; *y -= !z;
    match s { S { a:&b, .. } | S { c: -1, .. } if g => {}, _ => unreachable!() }
}
)";

// The flat input with only its first `keep` entries, each group clipped there.
qv::testhost::Stream prefix(const qv_input &in, std::uint32_t keep) {
    qv::testhost::Stream s;
    s.arena.assign(in.arena, in.arena_len);
    s.tokens.assign(in.tokens, in.tokens + keep);
    for (std::uint32_t h = 0; h < keep; ++h) {
        qv_token &t = s.tokens[h];
        if (t.kind == QV_GROUP) t.extent = std::min(t.extent, keep - h - 1);
    }
    return s;
}

class Truncation : public testing::TestWithParam<const char *> {};

TEST_P(Truncation, EveryPrefixOfAFunctionExpandsOrFails) {
    Host host;
    ASSERT_FALSE(host.load("native", GetParam()).has_value());
    const qv_input &whole = host.input();
    {
        const qv::testhost::Output out = host.expand();
        ASSERT_NE(host.render(*out).find("alias"), std::string::npos) << host.render(*out);
    }
    const std::uint32_t end = whole.arg_len + whole.item_len;
    std::uint32_t accepted = 0;
    for (std::uint32_t keep = whole.arg_len + 1; keep <= end; ++keep) {
        const qv::testhost::Stream s = prefix(whole, keep);
        qv_input in = whole;
        in.tokens = s.tokens.data();
        in.arena = s.arena.data();
        in.item_len = keep - whole.arg_len;
        const qv::testhost::Output out(qv_expand(&in));
        const auto fault = qv::testhost::check_expansion(in, *out, false);
        ASSERT_EQ(fault, std::nullopt) << "cut after " << keep << " entries";
        qv::testhost::Stream resolved;
        ASSERT_EQ(qv::testhost::resolve_output(*out, in, resolved), std::nullopt);
        if (!qv::testhost::compile_error_message(resolved)) ++accepted;
    }
    // The whole function is accepted, and so is many a cut that ends a
    // statement; the rest are errors.
    EXPECT_GT(accepted, 10u);
    EXPECT_LT(accepted, end - whole.arg_len);
}

INSTANTIATE_TEST_SUITE_P(Functions, Truncation, testing::Values(kRichFunction, kItemsInABody));

} // namespace
