// Items that are no function with a body, and malformed signatures: one
// message, at the span the item rules name.
#include "host.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "grammar_fixture.h"
#include "syntax/function.h"

namespace {

using qv::testhost::SpanStyle;

// `message @ L:C` for a failed parse, `ok` otherwise; the call site prints
// as `site`.
std::string item_result(std::string_view text) {
    // Supplies the token table, state and arena. Its cursor stays unused, because
    // parse_function_item takes the token range itself.
    grammar_fixture::Parsing p(text);
    if (p.lex_error) return "lex error " + p.lex_error->to_string();
    // The item's tokens follow the attribute's arguments in one table, so the range starts at
    // arg_len rather than at zero.
    const qv_input &in = p.host.input();
    auto fn = qv::syntax::parse_function_item(p.state, in.arg_len, in.arg_len + in.item_len, p.arena);
    if (fn.ok()) return "ok";
    const auto &messages = fn.error().messages();
    // Exactly one message is part of the contract. Any other count is returned as text, which
    // matches no expected result and so fails the case.
    if (messages.size() != 1) return "messages: " + std::to_string(messages.size());
    const auto &m = messages.front();
    // The end column lies one past the last character: the `!` of `#![a]` is `1:2-1:3`.
    std::string at = p.host.render_span(m.first, SpanStyle::Range);
    // A message may cover a run of tokens. The second span is added only when it differs, so the
    // usual one-token error stays short.
    if (m.last != m.first) at += " to " + p.host.render_span(m.last, SpanStyle::Range);
    return m.text + " @ " + at;
}

struct Case {
    const char *name;
    std::string_view item;
    std::string_view result;
};

// The result becomes part of the test's name, so each name must be made of letters and digits and
// be unique within its table.
std::string case_name(const ::testing::TestParamInfo<Case> &info) { return info.param.name; }

// Shared by both tables below; rows that must parse simply expect `ok`.
class ItemErrors : public ::testing::TestWithParam<Case> {};

TEST_P(ItemErrors, ReportsAtTheNamedSpan) { EXPECT_EQ(item_result(GetParam().item), GetParam().result); }

// Where an error points depends on the rule. A missing parenthesis or body is reported at the
// opening delimiter alone, as `1:6-1:7` for `fn f {}`, but a surplus `{}` after the body is
// covered whole, `1:11-1:13`. A misplaced `&self` is reported at `self`, not at the `&`. Tokens
// after a variadic are reported only if the rest of the signature parses: with `-> {}` behind
// them, the missing type in column 21 wins.
const Case kCases[] = {
    // Attributes
    {"BangAfterOuterPound", "#![a] fn f() {}", "expected square brackets @ 1:2-1:3"},
    {"PoundWithoutBrackets", "# fn f() {}", "expected square brackets @ 1:3-1:5"},
    {"TokensAfterAttributeContent", "#[a b] fn f() {}", "unexpected token, expected `]` @ 1:5-1:6"},
    // Qualifiers and the `fn` keyword
    {"AsyncBeforeConst", "async const fn f() {}", "expected `fn` @ 1:7-1:12"},
    {"Safe", "safe fn f() {}", "expected `fn` @ 1:1-1:5"},
    {"UnsafeAfterExtern", "extern \"C\" unsafe fn f() {}", "expected `fn` @ 1:12-1:18"},
    {"RepeatedQualifier", "const const fn f() {}", "expected `fn` @ 1:7-1:12"},
    {"Struct", "struct S;", "expected `fn` @ 1:1-1:7"},
    {"PubStruct", "pub struct S;", "expected `fn` @ 1:5-1:11"},
    {"LoneSemicolon", ";", "expected `fn` @ 1:1-1:2"},
    {"ConstItem", "const X: u8 = 1;", "expected `fn` @ 1:7-1:8"},
    {"ForeignBlock", "extern \"C\" { fn f(); }", "expected `fn` @ 1:12-1:13"},
    {"Empty", "", "unexpected end of input, expected `fn` @ site"},
    {"OnlyAttributes", "#[a] #[b]", "unexpected end of input, expected `fn` @ site"},
    // Name
    {"KeywordName", "fn match() {}", "expected identifier, found keyword `match` @ 1:4-1:9"},
    {"NoName", "fn", "unexpected end of input, expected identifier @ site"},
    // Parameter list and body
    {"NoParameters", "fn f {}", "expected parentheses @ 1:6-1:7"},
    {"NoBody", "fn f();", "expected curly braces @ 1:7-1:8"},
    {"EndsAfterSignature", "fn f() -> u8", "unexpected end of input, expected curly braces @ site"},
    {"BareName", "fn f(x) {}", "expected `:` @ 1:7-1:8"},
    {"MissingComma", "fn f(a: u8 b: u8) {}", "expected `,` @ 1:12-1:13"},
    // Receivers
    {"ReceiverAfterTyped", "fn f(x: u8, &self) {}", "unexpected method receiver @ 1:14-1:18"},
    {"SecondReceiver", "fn f(self, &mut self) {}", "unexpected second method receiver @ 1:17-1:21"},
    {"ReceiverTypedReceiver", "fn f(&self, x: u8, self) {}", "unexpected second method receiver @ 1:20-1:24"},
    // Variadics
    {"AfterVariadic", "fn f(...,x: u8) {}", "unexpected token, expected `)` @ 1:10-1:11"},
    {"AfterNamedVariadic", "fn f(a: ..., b: u8) {}", "unexpected token, expected `)` @ 1:14-1:15"},
    {"NoCommaAfterVariadic", "fn f(... x) {}", "expected `,` @ 1:10-1:11"},
    {"AfterVariadicButBodyFails", "fn f(..., x: u8) -> {}", "expected type @ 1:21-1:22"},
    // Trailing tokens
    {"TwoFunctions", "fn f() {} fn g() {}", "unexpected token @ 1:11-1:13"},
    {"BraceAfterBody", "fn f() {} {}", "unexpected token @ 1:11-1:13"},
    // Grammar inside the signature
    {"UnclosedGenerics", "fn f<T() {}", "expected `>` @ 1:7-1:8"},
    {"RawPointerWithoutMut", "fn f(x: *u8) {}", "expected `mut` or `const` keyword in raw pointer type @ 1:10-1:12"},
};

// The last argument names each test after its row, so a failure shows the rule that broke and not
// just an index.
INSTANTIATE_TEST_SUITE_P(Items, ItemErrors, ::testing::ValuesIn(kCases), case_name);

// `ok` says that the parse succeeded and nothing about the tree. Several rows border on a refused
// one: `fn f(Vec<u8>)` passes as a type without a name, while `fn f(x)` is refused for its missing
// `:`. A receiver is accepted although no impl or trait surrounds the function.
const Case kAccepted[] = {
    {"AllQualifiers", "const async unsafe extern \"C\" fn f() {}", "ok"},
    {"ExternWithoutAbi", "extern fn f() {}", "ok"},
    {"EmptyNoneGroupAsVisibility", "«» fn f() {}", "ok"},
    {"FnAndNameInNoneGroups", "«fn» «f» () {}", "ok"},
    {"RawReservedName", "fn r#match() {}", "ok"},
    {"VariadicLast", "unsafe extern \"C\" fn f(x: u8, ...) {}", "ok"},
    {"VariadicComma", "unsafe extern \"C\" fn f(x: u8, ...,) {}", "ok"},
    {"BareGenericType", "fn f(Vec<u8>) {}", "ok"},
    {"ReceiverInFreeFunction", "fn f(&'a mut self, x: u8,) {}", "ok"},
    {"UnsafeAttribute", "#[unsafe(no_mangle)] pub(crate) fn f() {}", "ok"},
    {"RestrictedVisibility", "pub(in crate::a) fn f() {}", "ok"},
};

// A second instantiation of the same suite needs its own prefix, here `Accepted`, to keep the test
// names apart.
INSTANTIATE_TEST_SUITE_P(Accepted, ItemErrors, ::testing::ValuesIn(kAccepted), case_name);

} // namespace
