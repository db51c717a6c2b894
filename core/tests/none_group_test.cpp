// None-delimited groups in bodies: what a macro_rules fragment hands over must
// read the same whether the group is kept or printed flat, and nesting them
// must cost time in proportion to their size.
#include <gtest/gtest.h>

#include <string>

#include "check.h"
#include "host.h"

namespace {

using qv::testhost::Host;

// An empty group (an empty `$vis`, say) stands for nothing: a block after it
// still starts a block statement, as it would without the group.
TEST(NoneGroups, EmptyGroupBeforeABlockStatementIsNothing) {
    Host host;
    const std::string with_group = host.expand_rendered("x", "fn f() { \u00AB\u00BB {} > 1 }");
    EXPECT_NE(with_group.find("\"expected an expression\""), std::string::npos) << with_group;
}

// A group that is no whole expression is read through: its block still
// ends the statement, as it would without the group.
TEST(NoneGroups, GroupThatIsNoExpressionStartsTheStatementLikeItsTokens) {
    Host host;
    const std::string out = host.expand_rendered("x", "fn f() { \u00AB{} |\u00BB [1] }");
    EXPECT_NE(out.find("compile_error"), std::string::npos) << out;
}

// Every accepted function prints to tokens that expand again to the same.
TEST(NoneGroups, AcceptedBodiesRoundTrip) {
    for (const char *item : {"fn f() -> u8 { \u00AB{ 1 }\u00BB + 1 }", "fn f() { \u00AB\u00BB \u00AB{}\u00BB - 1; }",
                             "fn f() { \u00AB\u00AB\u00BB\u00BB { } }", "fn f() { let x = \u00AB1 + 2\u00BB * 3; }"}) {
        Host host;
        ASSERT_FALSE(host.load("x", item).has_value()) << item;
        const qv::testhost::Output out = host.expand();
        EXPECT_EQ(qv::testhost::check_expansion(host.input(), *out, true), std::nullopt) << item;
        EXPECT_NE(host.render(*out).find("alias"), std::string::npos) << item << " was rejected";
    }
}

// A fragment's last token keeps the spacing it had where the fragment was
// written: `m!(5.., x)` gives a `5..` whose second `.` is joint, and in
// `$p=>` the `=>` follows the group. Across the group's edge that is no
// `..=`; printed flat, the `.` must go alone or the compiler would glue the two.
TEST(NoneGroups, PunctuationJointAcrossAGroupEdgeJoinsNothing) {
    struct Case {
        const char *item;
        const char *printed;
    };
    for (const Case &c : {Case{"fn f() { match v { \u00AB5..\u00BB=> 1, _ => 2 } }", "{ 5 .~ . =~ > 1 , _ =~ > 2 }"},
                          Case{"fn f() { let _: \u00ABVec<u8>\u00BB= 1; }", "{ let _ : Vec < u8 > = 1 ; }"},
                          Case{"fn f() -> Vec<\u00ABVec<u8>\u00BB> { x }", "-~ > Vec < Vec < u8 > > { x }"}}) {
        Host host;
        ASSERT_FALSE(host.load("x", c.item).has_value()) << c.item;
        ASSERT_NE(host.render_item(qv::testhost::SpanStyle::None).find("~ \u00BB"), std::string::npos) << c.item;
        const qv::testhost::Output out = host.expand();
        EXPECT_NE(host.render(*out, qv::testhost::SpanStyle::None).find(c.printed), std::string::npos)
            << c.item << "\n" << host.render(*out, qv::testhost::SpanStyle::None);
        EXPECT_EQ(qv::testhost::check_expansion(host.input(), *out, true), std::nullopt) << c.item;
    }
}

// Groups that do not hold one whole expression are read through; each one is
// tried as an expression once, not once per enclosing group.
TEST(NoneGroups, NestedGroupsThatAreNoExpressionFinish) {
    std::string operand = "in";
    for (int i = 0; i < 60; ++i) operand = "!\u00AB" + operand + "\u00BB";
    Host host;
    const std::string out = host.expand_rendered("x", "fn f() { let x = " + operand + "; }");
    EXPECT_NE(out.find("compile_error"), std::string::npos) << out;
}

} // namespace
