// Signatures of every form parse and print back: same tokens, same spans,
// punctuation rebuilt one character per token (all but the last joint).
#include "grammar_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "arena.h"
#include "cursor.h"
#include "printer.h"
#include "syntax/function.h"
#include "syntax/pat.h"
#include "syntax/signature.h"
#include "syntax/ty.h"

namespace {

using qv::testhost::Host;
using qv::testhost::SpanStyle;

using grammar_fixture::as_output;
using grammar_fixture::Printed;
using grammar_fixture::round_trip;

// Runs text through the shared round_trip fixture with the signature parser and printer. The
// result carries two renderings, `source` for the input tokens and `output` for the printed ones.
// PrintsTheSameTokensAndSpans compares them with each other, while PrintsByTheRules compares
// `output` with a fixed string.
Printed signature(std::string_view text) {
    return round_trip(
        text, [](qv::Cursor &c, qv::Arena &a) { return qv::syntax::parse_signature(c, a); },
        [](const qv::syntax::Signature &s, qv::Printer &out) { qv::syntax::print_signature(s, out); });
}

// The name becomes the last part of the GoogleTest test name, so it must be unique within the
// table and hold only letters, digits and underscores.
struct Case {
    const char *name;
    std::string_view text;
};

std::string case_name(const ::testing::TestParamInfo<Case> &info) { return info.param.name; }

// The rendering without spacing marks and none-delimited groups: printing
// rebuilds spacing by its own rule (checked below) and drops invisible groups.
std::string without_spacing(std::string rendered) {
    // Works on the rendered string, not on tokens: it cuts at each space, edits or drops the
    // piece, and joins what is left with single spaces. `:~@1:7 :@1:8` becomes `:@1:7 :@1:8`.
    std::string out;
    std::size_t i = 0;
    while (i < rendered.size()) {
        std::size_t end = rendered.find(' ', i);
        if (end == std::string::npos) end = rendered.size();
        std::string tok = rendered.substr(i, end - i);
        // After the last piece this leaves i one past the size, which still ends the loop.
        i = end + 1;
        // Matches by prefix because an opening mark has its span glued on, as in `«@1:9`. Dropping
        // the whole piece drops that span too.
        if (tok.starts_with("\xC2\xAB") || tok.starts_with("\xC2\xBB") || tok.starts_with("«") || tok.starts_with("»")) {
            continue;
        }
        // The joint mark sits directly before the `@` of the span, so the search is for the pair
        // and erases one character. A `~` elsewhere in a token's text stays.
        if (std::size_t tilde = tok.find("~@"); tilde != std::string::npos) tok.erase(tilde, 1);
        if (!out.empty()) out += ' ';
        out += tok;
    }
    return out;
}

// Forms that print back as they came, token for token.
class SignatureRoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(SignatureRoundTrip, PrintsTheSameTokensAndSpans) {
    // Both sides lose joint marks and none-delimited groups, but keep their spans. A token printed
    // with the right text at the wrong position therefore still fails.
    Printed p = signature(GetParam().text);
    EXPECT_EQ(without_spacing(p.output), without_spacing(p.source));
}

// The parameter lists here already put lifetimes before types, and none has empty `<>` or an empty
// `where`, since those are reordered or dropped in printing and belong in kReprints. Trailing
// commas, as in `&'a mut self,`, must survive. NoneGroupType matches because without_spacing
// removes the group marks from the source side.
const Case kRoundTrips[] = {
    {"Qualifiers", "const async unsafe extern \"C\" fn f()"},
    {"ExternWithoutAbi", "extern fn f()"},
    {"RawName", "fn r#match()"},
    {"Receivers", "fn f(self)"},
    {"MutSelf", "fn f(mut self)"},
    {"RefSelf", "fn f(&self)"},
    {"RefLifetimeSelf", "fn f(&'a self)"},
    {"RefMutSelf", "fn f(&mut self)"},
    {"RefLifetimeMutSelf", "fn f(&'a mut self,)"},
    {"TypedSelf", "fn f(self: Box<Self>)"},
    {"MutTypedSelf", "fn f(mut self: Pin<&mut Self>, x: u8)"},
    {"Paths", "fn f(a: ::std::vec::Vec<u8>, b: Vec::<u8>, c: crate::A, d: super::B, e: self::C, f: $crate::D)"},
    {"QualifiedPaths", "fn f(a: <T as Iterator>::Item, b: <T>::X, c: <Vec<T> as IntoIterator>::IntoIter)"},
    {"GenericArgs", "fn f(a: HashMap<'a, K, V>, b: Foo<3>, c: Foo<-1>, d: Foo<{ N + 1 }>, e: Foo<'static,>)"},
    {"AssocConstraints", "fn f(a: impl Iterator<Item = u8>, b: dyn Tr<Item: Clone + 'a>, c: impl Tr<Assoc<u8> = u16>)"},
    {"FnSugar", "fn f(a: Box<dyn Fn(u8, &str) -> bool>, b: impl FnMut(), c: &dyn for<'a> Fn(&'a u8) -> &'a u8)"},
    {"References", "fn f(a: &u8, b: &'a mut T, c: &&u8, d: & &mut [u8])"},
    {"RawPointers", "fn f(a: *const u8, b: *mut *const T)"},
    {"SlicesArrays", "fn f(a: &[u8], b: [u8; 4], c: [[u8; N]; 2 * M])"},
    {"Tuples", "fn f(a: (), b: (u8,), c: (u8, u16), d: ((u8)))"},
    {"NeverInfer", "fn f(a: Vec<_>) -> !"},
    {"FnPointers",
     "fn f(a: fn(), b: unsafe extern \"C\" fn(x: u8, ...) -> u8, c: for<'a> fn(&'a u8), d: extern fn(_: u8, u16))"},
    {"ImplDyn", "fn f(a: impl Clone + Send + 'static, b: Box<dyn Error + Send + Sync>, c: &(dyn Any + Send))"},
    {"MaybeSized", "fn f<T: ?Sized>(a: &T, b: impl ?Sized + Tr)"},
    {"UseCaptures", "fn f<'a, T>(a: &'a T) -> impl Sized + use<'a, T>"},
    {"ParenBounds", "fn f<T: (Clone) + (?Sized) + (for<'a> Tr<'a>)>()"},
    {"TypeMacros", "fn f(a: ty!(u8), b: m::ty![u8]) -> t! {}"},
    {"BareTraitObject", "fn f(a: Box<Tr + Send>, b: &Tr)"},
    {"NoneGroupType", "fn f(a: «Vec<u8>», b: «&'a str»)"},
    {"Generics", "fn f<'a: 'b + 'c, 'b, T: Clone + 'a = u8, const N: usize = 3, const M: i8 = -1, const K: u8 = { 1 },>()"},
    {"AttributesOnParams", "fn f<#[a] 'a, #[b] T>(#[d] #[e] self: Self, #[c] x: u8)"},
    {"WhereClause",
     "fn f<T>() -> T where T: Clone, 'a: 'b, for<'c> &'c T: Tr<'c>, Vec<T>: Default, T:, T: Iterator<Item = u8>,"},
    {"ReturnTypes", "fn f() -> impl Iterator<Item = &'a u8> + 'a"},
    {"IdentPatterns", "fn f(ref a: u8, mut b: u8, ref mut c: u8, d @ 1..=3: u8, e @ _: u8)"},
    {"PatternForms",
     "fn f(_: u8, (a, b, ..): T, [x, .., y]: [u8; 4], &c: &u8, &mut d: &mut u8, &&e: &&u8, (f): u8)"},
    {"StructPatterns", "fn f(S { a, ref mut b, c: C(d), 0: e, .. }: S, T(x, ..): T, Self { y }: Self)"},
    {"UnspacedColons", "fn f(S { a:&b, c:-1 }: S, g: fn(x:&u8), h:&u8)"},
    {"PathPatterns", "fn f(m::A: A, <T as Tr>::C: u8, m!(): u8)"},
    {"RangePatterns", "fn f(1..=5: u8, 1..: u8, ..=5: u8, -5..-1: i8, 'a'...'z': char, A..=B: u8)"},
    {"LiteralPatterns", "fn f(1: u8, -1: i8, true: bool, \"s\": &str, 1.5: f32)"},
    {"ParenthesisedOrPattern", "fn f((A | B): T, (| A | B,): T)"},
    {"Variadics", "unsafe extern \"C\" fn f(x: u8, ...)"},
    {"VariadicComma", "unsafe extern \"C\" fn f(x: u8, ...,)"},
    {"NamedVariadic", "unsafe extern \"C\" fn f(#[a] args: ...)"},
};

INSTANTIATE_TEST_SUITE_P(Forms, SignatureRoundTrip, ::testing::ValuesIn(kRoundTrips), case_name);

// `printed` is the complete expected rendering, spans and joint marks included, so a new row must
// spell out each `~` and position.
struct Reprint {
    const char *name;
    std::string_view text;
    std::string_view printed;
};

// Separate from case_name because GoogleTest passes a TestParamInfo typed on the suite's own
// parameter struct.
std::string reprint_name(const ::testing::TestParamInfo<Reprint> &info) { return info.param.name; }

// Forms whose printing differs from the input by rule.
class SignatureReprint : public ::testing::TestWithParam<Reprint> {};

// Compares the raw output, without without_spacing, so this is where the printer's own choice of
// joint marks is checked.
TEST_P(SignatureReprint, PrintsByTheRules) { EXPECT_EQ(signature(GetParam().text).output, GetParam().printed); }

// In LifetimeAfterType, `T` is at column 6, its comma at 7 and `'a` at 9. Printing moves `'a` to
// the front, where it needs a comma the source never had, so that comma gets the call-site span
// `site`. `T` then keeps its own comma from 1:7. In MultiCharacterTokens, `..=` prints as `.~ .~
// =`: the last character of a syntax token stands alone. EmptyAngles prints no angle brackets, yet
// the parenthesis stays at 1:7.
const Reprint kReprints[] = {
    // Joint input characters that belong to two syntax tokens print alone.
    {"DoubleAmpersand", "fn f(a: &&u8)", "fn@1:1 f@1:4 (@1:5 a@1:6 :@1:7 &@1:9 &@1:10 u8@1:11 )"},
    {"ClosingAngles", "fn f(a: A<B<C>>)",
     "fn@1:1 f@1:4 (@1:5 a@1:6 :@1:7 A@1:9 <@1:10 B@1:11 <@1:12 C@1:13 >@1:14 >@1:15 )"},
    {"MultiCharacterTokens", "fn f(a::b: u8, ..=3: u8) -> u8",
     "fn@1:1 f@1:4 (@1:5 a@1:6 :~@1:7 :@1:8 b@1:9 :@1:10 u8@1:12 ,@1:14 .~@1:16 .~@1:17 =@1:18 3@1:19 :@1:20 u8@1:22 ) "
     "-~@1:26 >@1:27 u8@1:29"},
    // Lifetimes first, with a call-site comma after the last one.
    {"LifetimeAfterType", "fn f<T, 'a>()", "fn@1:1 f@1:4 <@1:5 '~@1:9 a@1:9 ,@site T@1:6 ,@1:7 >@1:11 (@1:12 )"},
    {"LifetimesKeepTheirCommas", "fn f<'a, T, 'b,>()",
     "fn@1:1 f@1:4 <@1:5 '~@1:6 a@1:6 ,@1:8 '~@1:13 b@1:13 ,@1:15 T@1:10 ,@1:11 >@1:16 (@1:17 )"},
    {"EmptyAngles", "fn f<>()", "fn@1:1 f@1:4 (@1:7 )"},
    {"EmptyWhere", "fn f() where", "fn@1:1 f@1:4 (@1:5 )"},
    // A bare type parameter: `_` and `:` at the identifier's span.
    {"BareGenericType", "fn f(Vec<u8>)", "fn@1:1 f@1:4 (@1:5 _@1:6 :@1:6 Vec@1:6 <@1:9 u8@1:10 >@1:12 )"},
};

INSTANTIATE_TEST_SUITE_P(Rules, SignatureReprint, ::testing::ValuesIn(kReprints), reprint_name);

} // namespace
