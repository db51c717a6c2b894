/*
 * Parses a token range as one function that must have a body, and prints its outer attributes and
 * its body separately. Both parsing steps append to the same attribute list, and the two printers
 * divide it again by each attribute's inner flag.
 */
#include "function.h"

#include "../ident.h"

namespace qv::syntax {

namespace {

Result<Block> parse_body(Cursor &c, Arena &arena, Attributes &attrs) {
    QV_TRY(TokenIndex braces, c.expect_group(Delim::Brace, "expected curly braces"));
    Cursor inner = c.enter(braces);
    // The attributes at the top of the body must be taken before the statements, and they join the
    // outer ones already in the list.
    QV_CHECK(parse_inner_attributes(inner, arena, attrs));
    QV_TRY(Block body, parse_block_contents(inner, braces, arena));
    c.leave(inner, Delim::Brace);
    return body;
}

// A group left with tokens unread fails the parse once all else has parsed.
Status check_unread(const ParseState &state) {
    if (!state.has_unread) return ok();
    const char *close = state.unread_delim == Delim::Paren ? ")" : state.unread_delim == Delim::Brace ? "}" : "]";
    return ParseError(std::string("unexpected token, expected `") + close + "`", state.tokens.span(state.unread));
}

} // namespace

Result<FnItem *> parse_function_item(ParseState &state, TokenIndex begin, TokenIndex end, Arena &arena) {
    Cursor c(state, begin, end, state.call_site);
    FnItem *fn = arena.make<FnItem>();
    QV_CHECK(parse_outer_attributes(c, arena, fn->attrs));
    // A macro's `$vis` that matched nothing arrives as an empty none-delimited group, which is
    // skipped and leaves the visibility at its default.
    if (c.at_empty_none_group()) {
        c.skip_group_at_position();
    } else {
        QV_TRY(fn->vis, parse_visibility(c, arena));
    }
    QV_TRY(fn->sig, parse_signature(c, arena));
    QV_TRY(fn->body, parse_body(c, arena, fn->attrs));
    // This runs before expect_end(), so an unread group is reported ahead of tokens left after the
    // function.
    QV_CHECK(check_unread(state));
    QV_CHECK(expect_end(c));
    return fn;
}

void print_outer_attributes(const FnItem &fn, Printer &out) {
    for (const Attribute &attr : fn.attrs) {
        if (!attr.inner) print_attribute(attr, out);
    }
}

void print_body(const FnItem &fn, Printer &out) {
    out.group(fn.body.braces, [&] {
        for (const Attribute &attr : fn.attrs) {
            if (attr.inner) print_attribute(attr, out);
        }
        print_stmts(fn.body, out);
    });
}

} // namespace qv::syntax
