#include "attr.h"

namespace qv::syntax {

namespace {

Status parse_brackets(Cursor &c, Attribute &attr) {
    QV_TRY(attr.brackets, c.expect_group(Delim::Bracket, "expected square brackets"));
    Cursor inner = c.enter(attr.brackets);
    attr.content_begin = inner.position();
    attr.content_end = inner.end();
    return ok();
}

} // namespace

Status parse_outer_attributes(Cursor &c, Arena &arena, Attributes &out) {
    while (c.at_punct('#')) {
        Attribute attr{};
        attr.pound = c.next();
        QV_CHECK(parse_brackets(c, attr));
        out.push(arena, attr);
    }
    return ok();
}

Status parse_inner_attributes(Cursor &c, Arena &arena, Attributes &out) {
    for (;;) {
        TokenIndex second;
        if (!c.at_punct('#') || !c.peek_nth(1, second) || !c.tokens().is_punct(second, '!')) return ok();
        Attribute attr{};
        attr.inner = true;
        attr.pound = c.next();
        attr.bang = c.next();
        QV_CHECK(parse_brackets(c, attr));
        out.push(arena, attr);
    }
}

void print_attribute(const Attribute &attr, Printer &out) {
    const Tokens &t = out.tokens();
    out.punct('#', false, t.span(attr.pound));
    if (attr.inner) out.punct('!', false, t.span(attr.bang));
    out.group(attr.brackets, [&] { out.tokens_as_is(attr.content_begin, attr.content_end); });
}

} // namespace qv::syntax
