/*
 * Parses attributes into records that refer to input tokens by index, and prints them back from
 * those records. Both parsing loops take the leading punctuation, hand the brackets to
 * parse_brackets and push the finished record into the list; parse_brackets relies on parse_meta
 * for the path and what follows it. Printing goes through the same layers in the same order.
 */
#include "attr.h"

#include "expr.h"
#include "path.h"

namespace qv::syntax {

namespace {

Status parse_meta(Cursor &c, Arena &arena, Meta &meta) {
    QV_TRY(meta.path, parse_path(c, arena, PathStyle::Mod));
    if (c.at_group(Delim::Paren) || c.at_group(Delim::Bracket) || c.at_group(Delim::Brace)) {
        meta.kind = MetaKind::List;
        // Only the group's index is kept; its contents are not parsed, and print_meta later copies
        // them token by token.
        meta.group = c.next();
    } else if (c.at_punct('=') && !c.at_punct("==")) {
        // Only a single `=` leads here; a `==` is left unread and so counts as left-over content.
        meta.kind = MetaKind::NameValue;
        meta.eq = c.next();
        QV_TRY(meta.value, parse_expr(c, arena));
    }
    return ok();
}

// The brackets and their content; tokens after the content are left for
// the end of the parse to report.
Status parse_brackets(Cursor &c, Arena &arena, Attribute &attr) {
    QV_TRY(attr.brackets, c.expect_group(Delim::Bracket, "expected square brackets"));
    Cursor inner = c.enter(attr.brackets);
    TokenIndex parens;
    // The word alone is not enough: without a parenthesised group right after it, the content goes
    // to parse_meta as it stands.
    if (inner.at_keyword("unsafe") && inner.peek_nth(1, parens) && inner.tokens().is_group(parens, Delim::Paren)) {
        attr.is_unsafe = true;
        attr.unsafe_kw = inner.next();
        attr.unsafe_parens = inner.next();
        Cursor wrapped = inner.enter(attr.unsafe_parens);
        QV_CHECK(parse_meta(wrapped, arena, attr.meta));
        // Cursors are left in the reverse order of entering, the parentheses here and the brackets
        // below.
        inner.leave(wrapped, Delim::Paren);
    } else {
        QV_CHECK(parse_meta(inner, arena, attr.meta));
    }
    c.leave(inner, Delim::Bracket);
    return ok();
}

void print_meta(const Meta &meta, Printer &out) {
    print_path(*meta.path, out);
    switch (meta.kind) {
    case MetaKind::Path: return;
    case MetaKind::List: {
        const Tokens &t = out.tokens();
        out.group(meta.group, [&] { out.tokens_as_is(meta.group + 1, t.after(meta.group)); });
        return;
    }
    case MetaKind::NameValue:
        print_punct(meta.eq, out);
        print_expr(*meta.value, out);
        return;
    }
}

} // namespace

Status parse_outer_attributes(Cursor &c, Arena &arena, Attributes &out) {
    // A `#` commits to an attribute: once it is consumed, anything but square brackets after it is
    // an error.
    while (c.at_punct('#')) {
        Attribute attr{};
        attr.pound = c.next();
        QV_CHECK(parse_brackets(c, arena, attr));
        out.push(arena, attr);
    }
    return ok();
}

Status parse_inner_attributes(Cursor &c, Arena &arena, Attributes &out) {
    for (;;) {
        TokenIndex second;
        // Both characters are checked before either is consumed, so a `#` without `!` ends the
        // loop successfully and stays unread for the next parser.
        if (!c.at_punct('#') || !c.peek_nth(1, second) || !c.tokens().is_punct(second, '!')) return ok();
        Attribute attr{};
        attr.inner = true;
        attr.pound = c.next();
        attr.bang = c.next();
        QV_CHECK(parse_brackets(c, arena, attr));
        out.push(arena, attr);
    }
}

void print_attribute(const Attribute &attr, Printer &out) {
    print_punct(attr.pound, out);
    if (attr.inner) print_punct(attr.bang, out);
    out.group(attr.brackets, [&] {
        if (!attr.is_unsafe) return print_meta(attr.meta, out);
        out.copy(attr.unsafe_kw);
        out.group(attr.unsafe_parens, [&] { print_meta(attr.meta, out); });
    });
}

void print_attributes(const Attributes &attrs, Printer &out) {
    for (const Attribute &attr : attrs) print_attribute(attr, out);
}

} // namespace qv::syntax
