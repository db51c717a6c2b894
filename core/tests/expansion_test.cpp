// One use of the attribute end to end on the test host: the argument's
// messages and spans, the added documentation token by token, and the
// compile-error output.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "compile_error.h"
#include "docs.h"
#include "host.h"
#include "printer.h"

namespace {

using qv::testhost::Host;
using qv::testhost::SpanStyle;

// The eight tokens of one compile-error invocation, as the test host renders them.
std::string compile_error_at(const std::string &message, const std::string &first, const std::string &last) {
    // The path and the `!` are expected at `first`, the braces and the string at `last`. The
    // closing brace has no span because the default style leaves it out. `message` goes between
    // the quotes as it is, so a caller must pass it already escaped.
    return ":~@" + first + " :@" + first + " core@" + first + " :~@" + first + " :@" + first + " compile_error@" +
           first + " !@" + first + " {@" + last + " \"" + message + "\"@" + last + " }";
}

// For an error about a single token, where both ends share one position.
std::string compile_error_at(const std::string &message, const std::string &at) {
    return compile_error_at(message, at, at);
}

// The three attributes put before the item. The literal of the first is expected with the lexed
// origin, while the other tokens carry the call site. `name` is inserted as given, so a name that
// needs escaping must be passed in its escaped form.
std::string added_docs(const std::string &name) {
    return "#@site [@site doc@site =@site \"\"@lex ] "
           "#@site [@site doc@site =@site \"This corresponds to [`" + name +
           "`](https://www.quarvel.org/docs/manmaster/man3/" + name + ".html).\"@site ] "
           "#@site [@site doc@site (@site alias@site =@site \"" + name + "\"@site ) ]";
}

// `at` is the rendered position of the error, and is not looked at when the argument is accepted.
struct ArgumentCase {
    const char *argument;
    const char *message; // empty when accepted
    const char *at;
};

class ArgumentTest : public testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentTest, ReportsTheMessageAtItsSpanOrAccepts) {
    const ArgumentCase &c = GetParam();
    Host host;
    std::string out = host.expand_rendered(c.argument, "fn f() {}");
    // A refused argument must give exactly the compile error, with nothing of the item after it.
    if (*c.message) {
        EXPECT_EQ(out, compile_error_at(c.message, c.at));
    } else {
        // `rfind` with position 0 tests for a prefix: the output has to start with the added
        // attributes. The second check finds the item's own tokens at their original positions.
        EXPECT_EQ(out.rfind("#@site", 0), 0u) << out;
        EXPECT_NE(out.find("fn@1:1 f@1:4"), std::string::npos) << out;
    }
}

// Columns start at 1 and count characters, not bytes, and the marks of a none group take a column
// each. In `«a b»` the `b` is at column 4, though the opening mark is two bytes long in UTF-8. An
// empty argument has no token to point at, so its error falls on the call site, while an empty
// none group is reported at the group.
INSTANTIATE_TEST_SUITE_P(
    Argument, ArgumentTest,
    testing::Values(
        ArgumentCase{"", "unexpected end of input, expected identifier", "site"},
        ArgumentCase{"\u00AB\u00BB", "expected identifier", "arg1:1"},
        ArgumentCase{"widget_new", "", ""},
        ArgumentCase{"r#fn", "", ""},
        ArgumentCase{"r#type", "", ""},
        ArgumentCase{"_", "expected identifier, found keyword `_`", "arg1:1"},
        ArgumentCase{"Self", "expected identifier, found keyword `Self`", "arg1:1"},
        ArgumentCase{"self", "expected identifier, found keyword `self`", "arg1:1"},
        ArgumentCase{"SELF", "", ""},
        ArgumentCase{"union", "", ""},
        ArgumentCase{"default", "", ""},
        ArgumentCase{"gen", "", ""},
        ArgumentCase{"fn x", "expected identifier, found keyword `fn`", "arg1:1"},
        ArgumentCase{"a,", "unexpected token", "arg1:2"},
        ArgumentCase{"a = b", "unexpected token", "arg1:3"},
        ArgumentCase{"a::b", "unexpected token", "arg1:2"},
        ArgumentCase{"a (b)", "unexpected token", "arg1:3"},
        ArgumentCase{"(a)", "expected identifier", "arg1:1"},
        ArgumentCase{"[a]", "expected identifier", "arg1:1"},
        ArgumentCase{" {a}", "expected identifier", "arg1:2"},
        ArgumentCase{"\"str\"", "expected identifier", "arg1:1"},
        ArgumentCase{"42", "expected identifier", "arg1:1"},
        ArgumentCase{"'a", "expected identifier", "arg1:1"},
        ArgumentCase{"+=", "expected identifier", "arg1:1"},
        ArgumentCase{"\u00ABa\u00BB", "", ""},
        ArgumentCase{"\u00AB\u00ABa\u00BB\u00BB", "", ""},
        ArgumentCase{"\u00AB\u00BB a \u00AB\u00AB\u00BB\u00BB", "", ""},
        ArgumentCase{"\u00ABfn\u00BB", "expected identifier, found keyword `fn`", "arg1:1"},
        ArgumentCase{"\u00AB\u00BB fn", "expected identifier, found keyword `fn`", "arg1:1"},
        ArgumentCase{"\u00AB\"s\"\u00BB", "expected identifier", "arg1:1"},
        ArgumentCase{"\u00ABa b\u00BB", "unexpected token", "arg1:4"},
        ArgumentCase{"a \u00AB, \u00BB", "unexpected token", "arg1:4"}));

// All 52 reserved words are refused, and none other.
TEST(Argument, RefusesEveryReservedWordAndNoOther) {
    const char *words[] = {"_", "abstract", "as", "async", "await", "become", "box", "break", "const",
                           "continue", "crate", "do", "dyn", "else", "enum", "extern", "false", "final",
                           "fn", "for", "if", "impl", "in", "let", "loop", "macro", "match", "mod",
                           "move", "mut", "override", "priv", "pub", "ref", "return", "Self", "self",
                           "static", "struct", "super", "trait", "true", "try", "type", "typeof",
                           "unsafe", "unsized", "use", "virtual", "where", "while", "yield"};
    // Guards the list itself, so that a word dropped by mistake does not silently shrink the test.
    ASSERT_EQ(std::size(words), 52u);
    for (const char *word : words) {
        // Each word gets its own host, so no result can depend on the word before.
        Host host;
        EXPECT_EQ(host.expand_rendered(word, "fn f() {}"),
                  compile_error_at(std::string("expected identifier, found keyword `") + word + "`", "arg1:1"));
        Host raw;
        // With the raw prefix the same word must be accepted. `alias` occurs in the added
        // attributes but not in the item or the error, so finding it shows that the expansion went
        // through.
        EXPECT_NE(raw.expand_rendered(std::string("r#") + word, "fn f() {}").find("alias"), std::string::npos)
            << word;
    }
    // Near misses: words with a meaning only in some places, and reserved words changed by case or
    // a trailing underscore.
    for (const char *word : {"safe", "union", "auto", "raw", "macro_rules", "Fn", "Await", "static_"}) {
        Host host;
        EXPECT_NE(host.expand_rendered(word, "fn f() {}").find("alias"), std::string::npos) << word;
    }
}

TEST(Expansion, AddsTheSixTokensAfterTheAttributesAndBeforeTheVisibility) {
    Host host;
    // The doc comment arrives as an attribute whose tokens all have the position of the comment,
    // 1:1, while the tokens of `#[inline]` keep their own columns. The added attributes come after
    // both and before `pub`.
    EXPECT_EQ(host.expand_rendered("widget_new", "/// Doc.\n#[inline]\npub fn f() {}"),
              "#@1:1 [@1:1 doc@1:1 =@1:1 \" Doc.\"@1:1 ] #@2:1 [@2:2 inline@2:3 ] " + added_docs("widget_new") +
                  " pub@3:1 fn@3:5 f@3:8 (@3:9 ) {@3:12 }");
}

TEST(Expansion, FunctionWithoutAttributesOpensWithTheAddedDocs) {
    Host host;
    EXPECT_EQ(host.expand_rendered("x", "fn f() {}"), added_docs("x") + " fn@1:1 f@1:4 (@1:5 ) {@1:8 }");
}

TEST(Expansion, AddedPunctuationIsAloneAndGroupsHaveOneSpan) {
    Host host;
    // Loading and expanding are done separately here because the closers' spans show only in the
    // range style, which has to be asked for when rendering.
    host.load("x", "fn f() {}");
    qv::testhost::Output out = host.expand();
    const std::string ranged = host.render(*out, SpanStyle::Range);
    // The closing delimiters of the core's groups carry the same span as the openers.
    EXPECT_EQ(ranged.find("~"), std::string::npos) << ranged;
    // The added groups close with the call site, while the item's own closers are printed with a
    // line and column, so these matches can only come from added groups.
    EXPECT_NE(ranged.find("]@site"), std::string::npos) << ranged;
    EXPECT_NE(ranged.find(")@site"), std::string::npos) << ranged;
}

TEST(Expansion, RawArgumentKeepsItsPrefixInTheLineAndTheAlias) {
    Host host;
    // The prefix is part of the name wherever it is inserted: in the link text, in the address and
    // in the alias.
    EXPECT_EQ(host.expand_rendered("r#match", "fn f() {}"), added_docs("r#match") + " fn@1:1 f@1:4 (@1:5 ) {@1:8 }");
}

TEST(Expansion, ArgumentInsideNoneGroupsGivesTheSameName) {
    Host host;
    // The output must equal that of the bare name, so no trace of the two none groups may remain.
    EXPECT_EQ(host.expand_rendered("\u00AB\u00ABwidget_new\u00BB\u00BB", "fn f() {}"),
              added_docs("widget_new") + " fn@1:1 f@1:4 (@1:5 ) {@1:8 }");
}

TEST(Expansion, NonAsciiNamesStandUnchangedAndCombiningMarksAreBraced) {
    Host host;
    EXPECT_EQ(host.expand_rendered("gr\u00FC\u00DFe", "fn f() {}"), added_docs("gr\u00FC\u00DFe") + " fn@1:1 f@1:4 (@1:5 ) {@1:8 }");
    Host marked;
    EXPECT_EQ(marked.expand_rendered("x\u0301", "fn f() {}"), added_docs("x\\u{301}") + " fn@1:1 f@1:4 (@1:5 ) {@1:8 }");
}

TEST(Expansion, NoOutputTokenCarriesTheArgumentSpan) {
    Host host;
    std::string out = host.expand_rendered("widget_new", "fn f(x: u8) -> u8 { x }");
    // Both searches are needed. The first rules out argument positions. The second rules out the
    // name as a token of its own, since inside the literals it is followed by a backquote, a dot
    // or a quote, never by `@`.
    EXPECT_EQ(out.find("@arg"), std::string::npos) << out;
    EXPECT_EQ(out.find("widget_new@"), std::string::npos) << out;
}

TEST(Expansion, BadArgumentOnBadItemReportsOnlyTheArgument) {
    Host host;
    // Both inputs are wrong here. Comparing the whole output shows that the argument's error comes
    // alone, without a second one for the item.
    EXPECT_EQ(host.expand_rendered("", "struct S;"),
              compile_error_at("unexpected end of input, expected identifier", "site"));
}

TEST(Expansion, BadItemReportsOnlyTheItem) {
    Host host;
    // The error points at `struct`, the fifth column, where `fn` should have stood after the
    // visibility.
    EXPECT_EQ(host.expand_rendered("x", "pub struct S;"), compile_error_at("expected `fn`", "1:5"));
}

TEST(Expansion, InnerAttributesOfTheBodyStayInsideItsBraces) {
    Host host;
    // The inner doc comment turns into `#`, `!` and a bracket group, all at 3:5 where the comment
    // begins. They must stay between the braces of the body and not move up to the attributes of
    // the function.
    EXPECT_EQ(host.expand_rendered("x", "fn f() {\n    #![allow(unused)]\n    //! Inner.\n}"),
              added_docs("x") +
                  " fn@1:1 f@1:4 (@1:5 ) {@1:8 #@2:5 !@2:6 [@2:7 allow@2:8 (@2:13 unused@2:14 ) ] "
                  "#@3:5 !@3:5 [@3:5 doc@3:5 =@3:5 \" Inner.\"@3:5 ] }");
}

TEST(Expansion, TwoUsesDependOnlyOnTheirOwnInput) {
    Host host;
    // The same host is used three times on purpose. The last call repeats the first input and must
    // give the same text, so nothing may carry over from the use in between.
    std::string first = host.expand_rendered("a", "fn f() {}");
    std::string second = host.expand_rendered("b", "fn g() {}");
    EXPECT_EQ(first, added_docs("a") + " fn@1:1 f@1:4 (@1:5 ) {@1:8 }");
    EXPECT_EQ(second, added_docs("b") + " fn@1:1 g@1:4 (@1:5 ) {@1:8 }");
    EXPECT_EQ(host.expand_rendered("a", "fn f() {}"), first);
}

TEST(DocumentationLine, InsertsTheNameTwiceWhole) {
    // A name this long would show a fixed-size buffer or a cut in either of the two places.
    const std::string name(300, 'n');
    const std::string line = qv::documentation_line(name);
    EXPECT_EQ(line, "This corresponds to [`" + name + "`](https://www.quarvel.org/docs/manmaster/man3/" + name + ".html).");
}

// Compile-error output made directly, for what the parses never produce:
// messages about a run of tokens, several messages, another thread.
class CompileErrorTest : public testing::Test {
protected:
    // Loads the same item text again, so the spans a test took beforehand are expected to name the
    // same tokens. Then it prints the error by hand, without the expansion, and renders the
    // entries.
    std::string render(const qv::ParseError &error) {
        host.load("x", "a b");
        const qv_input &in = host.input();
        const qv::TokenTable table(in);
        qv::Printer printer(table.tokens());
        qv::print_compile_error(error, in.call_site, printer);
        // The output only points into the printer's buffers. It must be filled after printing,
        // which may move them, and rendered while the printer is still alive.
        qv_output out{printer.entries().data(), printer.entries().size(), printer.arena().data(),
                      printer.arena().size()};
        return host.render(out);
    }
    // The spans of the item's two tokens.
    qv::Span first() const { return host.input().tokens[host.input().arg_len].span; }
    // The argument's tokens come first in the array. `x` is one token, so `arg_len` is 1, and `a`
    // and `b` are at 1 and 2. An input must be loaded before either is called.
    qv::Span second() const { return host.input().tokens[host.input().arg_len + 1].span; }

    Host host;
};

TEST_F(CompileErrorTest, RunOfTokensPutsPathAtFirstAndGroupAtLast) {
    // Needed although `render` loads too, because `first()` and `second()` are evaluated before
    // `render` runs.
    host.load("x", "a b");
    EXPECT_EQ(render(qv::ParseError("bad run", first(), second())), compile_error_at("bad run", "1:1", "1:3"));
}

TEST_F(CompileErrorTest, TwoMessagesGiveTwoInvocationsInOrder) {
    host.load("x", "a b");
    // Both messages are marked with the current thread, so their own spans are used and not the
    // call site.
    std::vector<qv::Message> messages{{"one", first(), first(), qv::ThreadId::current()},
                                      {"two", second(), second(), qv::ThreadId::current()}};
    EXPECT_EQ(render(qv::ParseError(std::move(messages))),
              compile_error_at("one", "1:1") + " " + compile_error_at("two", "1:3"));
}

TEST_F(CompileErrorTest, MessageFromAnotherThreadIsReportedAtTheCallSite) {
    host.load("x", "a b");
    const qv::Span at = first();
    // The error has to be constructed inside the other thread to carry that thread's mark, so it
    // starts out empty here. The join makes sure it is filled before it is read.
    std::optional<qv::ParseError> made;
    std::thread([&] { made.emplace("made elsewhere \"quoted\" \\ 'q'", at); }).join();
    // The span given to the error was that of `a`, yet the call site is expected, as the span
    // belongs to a message from elsewhere. The text also shows the escaping: double quotes and the
    // backslash are escaped, single quotes are not.
    EXPECT_EQ(render(*made), compile_error_at("made elsewhere \\\"quoted\\\" \\\\ 'q'", "site"));
}

} // namespace
