/*
 * Parses generic parameter lists and where clauses, and prints them back. The two are read by
 * separate calls into one Generics, because other tokens, such as a tuple struct's fields, may
 * stand between them. Parsing keeps the written order of the parameters, while printing moves the
 * lifetimes to the front and may have to add a comma for that.
 */
#include "generics.h"

#include "../ident.h"
#include "expr.h"

namespace qv::syntax {

namespace {

// `'b + 'c` after a lifetime's `:`; may be empty.
Status parse_lifetime_bounds(Cursor &c, Arena &arena, Punctuated<Lifetime> &out) {
    // `'b + 'c +` is accepted: the second `+` is stored with `'c`, and the loop then ends for want
    // of a lifetime.
    while (at_lifetime(c)) {
        Pair<Lifetime> p;
        QV_TRY(p.value, parse_lifetime(c));
        take_sep(c, '+', p);
        out.push(arena, p);
        if (!p.has_sep) break;
    }
    return ok();
}

void print_lifetime_bounds(const Punctuated<Lifetime> &bounds, Printer &out) {
    for (const auto &p : bounds) {
        print_lifetime(p.value, out);
        if (p.has_sep) print_punct(p.sep, out);
    }
}

// Tells a default that is read as an expression from one read as a type. `3`, `-3`, `true` and `{
// N }` answer true; a plain `N` answers false and ends up in default_type.
bool at_const_default(const Cursor &c) {
    TokenIndex next;
    return c.at_literal() || c.at_group(Delim::Brace) || c.at_keyword("true") || c.at_keyword("false") ||
           (c.at_punct('-') && c.peek_nth(1, next) && c.tokens().is_literal(next));
}

// A const parameter's default, bounded to its own tokens so that the `>`
// after it is not read as a comparison.
Result<Expr *> parse_const_default(Cursor &c, Arena &arena) {
    TokenIndex begin = c.peek();
    // The range is one token, a whole brace group, or two tokens for a negative number: in `-1>`
    // it covers `-` and `1` and stops before `>`.
    TokenIndex end = c.tokens().after(begin);
    TokenIndex lit;
    if (c.at_punct('-') && c.peek_nth(1, lit)) end = c.tokens().after(lit);
    // Parsing through a second cursor leaves c where it was, so c has to be moved up to the end of
    // the range afterwards.
    Cursor one(c.state(), begin, end, c.scope_span());
    QV_TRY(Expr * e, parse_expr(one, arena));
    // The expression must use up its whole range, or the default is rejected.
    QV_CHECK(expect_end(one));
    while (!c.eof() && c.peek() < end) c.bump();
    return e;
}

// The first token settles the kind: a lifetime, then `const`, and otherwise a type parameter.
// Attributes must already have been read, which parse_generic_param() does.
Status parse_param_body(Cursor &c, Arena &arena, GenericParam &p) {
    if (at_lifetime(c)) {
        p.kind = GenericParamKind::Lifetime;
        QV_TRY(p.lifetime, parse_lifetime(c));
        // The second test keeps a path separator from being taken for the colon that opens the
        // bounds.
        if (c.at_punct(':') && !c.at_punct("::")) {
            p.has_colon = true;
            p.colon = c.next();
            QV_CHECK(parse_lifetime_bounds(c, arena, p.lifetime_bounds));
        }
        return ok();
    }
    if (c.at_keyword("const")) {
        p.kind = GenericParamKind::Const;
        p.const_kw = c.next();
        QV_TRY(p.ident, parse_ident(c));
        // A const parameter must have its colon and type, so the printer writes both without
        // looking at has_colon.
        QV_TRY(PunctTok colon, c.expect_punct(":"));
        p.has_colon = true;
        p.colon = colon.at;
        QV_TRY(p.const_ty, parse_type(c, arena));
        if (c.at_punct('=') && !c.at_punct("==")) {
            p.has_default = true;
            p.eq = c.next();
            // One of default_const and default_type is filled, never both, and the printer picks
            // whichever it finds.
            if (at_const_default(c)) {
                QV_TRY(p.default_const, parse_const_default(c, arena));
            } else {
                QV_TRY(p.default_type, parse_type(c, arena));
            }
        }
        return ok();
    }
    p.kind = GenericParamKind::Type;
    QV_TRY(p.ident, parse_ident(c));
    if (c.at_punct(':') && !c.at_punct("::")) {
        p.has_colon = true;
        p.colon = c.next();
        QV_CHECK(parse_bounds(c, arena, p.bounds, true));
    }
    if (c.at_punct('=') && !c.at_punct("==")) {
        p.has_default = true;
        p.eq = c.next();
        QV_TRY(p.default_type, parse_type(c, arena));
    }
    return ok();
}

// The colon is required here, unlike in a parameter, but the lifetime bounds after it may be
// empty, as in `'a:`.
Result<WherePredicate *> parse_predicate(Cursor &c, Arena &arena) {
    WherePredicate *w = arena.make<WherePredicate>();
    if (at_lifetime(c)) {
        w->kind = WherePredicateKind::Lifetime;
        QV_TRY(w->lifetime, parse_lifetime(c));
        QV_TRY(PunctTok colon, c.expect_punct(":"));
        w->colon = colon.at;
        QV_CHECK(parse_lifetime_bounds(c, arena, w->lifetime_bounds));
        return w;
    }
    w->kind = WherePredicateKind::Type;
    QV_TRY(w->lifetimes, parse_bound_lifetimes(c, arena));
    QV_TRY(w->bounded, parse_type(c, arena));
    // The error points at the token found instead of the colon, or at the enclosing scope when
    // there is no token left.
    if (!c.at_punct(':') || c.at_punct("::")) return ParseError(Cursor::expected_text(":"), c.eof() ? c.scope_span() : c.token_span(c.peek()));
    w->colon = c.next();
    QV_CHECK(parse_bounds(c, arena, w->bounds, true));
    return w;
}

// Where a where clause ends: the body, a declaration's `;`, or a type
// alias's `=`.
bool at_where_end(const Cursor &c) {
    return c.eof() || c.at_group(Delim::Brace) || c.at_punct(';') || (c.at_punct('=') && !c.at_punct("=="));
}

} // namespace

Result<GenericParam *> parse_generic_param(Cursor &c, Arena &arena) {
    GenericParam *p = arena.make<GenericParam>();
    QV_CHECK(parse_outer_attributes(c, arena, p->attrs));
    QV_CHECK(parse_param_body(c, arena, *p));
    return p;
}

Result<Generics> parse_generics(Cursor &c, Arena &arena) {
    Generics g;
    // Set before the early return, so that generics without a list carry the span too.
    g.call_site = c.call_site();
    if (!c.at_punct('<')) return g;
    g.has_params = true;
    g.lt = c.next();
    QV_CHECK(parse_angle_list(c, arena, g.params, [&] { return parse_generic_param(c, arena); }));
    QV_TRY(PunctTok gt, c.expect_punct(">"));
    g.gt = gt.at;
    return g;
}

// A lone `where` sets present but stores no predicate, and then prints as nothing. Without the
// keyword the clause is left untouched.
Status parse_where_clause(Cursor &c, Arena &arena, Generics &generics) {
    WhereClause &w = generics.where_clause;
    if (!c.eat_keyword("where", w.where_kw)) return ok();
    w.present = true;
    while (!at_where_end(c)) {
        Pair<WherePredicate *> p;
        QV_TRY(p.value, parse_predicate(c, arena));
        take_sep(c, ',', p);
        w.predicates.push(arena, p);
        // A predicate with no comma after it ends the clause, and whatever follows is left for the
        // caller to accept or reject.
        if (!p.has_sep) break;
    }
    return ok();
}

void print_generic_param(const GenericParam &p, Printer &out) {
    print_attributes(p.attrs, out);
    switch (p.kind) {
    case GenericParamKind::Lifetime:
        print_lifetime(p.lifetime, out);
        if (p.has_colon) {
            print_punct(p.colon, out);
            print_lifetime_bounds(p.lifetime_bounds, out);
        }
        // A lifetime has no default, so it returns here, while the other two kinds go on to the
        // shared default below.
        return;
    case GenericParamKind::Const:
        out.copy(p.const_kw);
        out.copy(p.ident);
        print_punct(p.colon, out);
        print_type(*p.const_ty, out);
        break;
    case GenericParamKind::Type:
        out.copy(p.ident);
        if (p.has_colon) {
            print_punct(p.colon, out);
            print_bounds(p.bounds, out);
        }
        break;
    }
    if (!p.has_default) return;
    print_punct(p.eq, out);
    // default_const is tested first; when it is null, has_default guarantees that parsing stored a
    // type.
    if (p.default_const) {
        print_expr(*p.default_const, out);
    } else {
        print_type(*p.default_type, out);
    }
}

void print_generics_params(const Generics &g, Printer &out) {
    if (g.params.empty()) return;
    print_punct(g.lt, out);
    // Remembers whether the last lifetime printed came without a comma. For `<T, 'a>` the first
    // pass prints `'a` and sets this to true; the second adds a comma, then prints `T` with its
    // own, giving `<'a, T,>`.
    bool lifetime_lacks_comma = false;
    for (const auto &p : g.params) {
        if (p.value->kind != GenericParamKind::Lifetime) continue;
        print_generic_param(*p.value, out);
        if (p.has_sep) print_punct(p.sep, out);
        lifetime_lacks_comma = !p.has_sep;
    }
    for (const auto &p : g.params) {
        if (p.value->kind == GenericParamKind::Lifetime) continue;
        if (lifetime_lacks_comma) {
            out.punct(',', false, g.call_site);
            // Cleared after the first use, since the later parameters bring their own commas.
            lifetime_lacks_comma = false;
        }
        print_generic_param(*p.value, out);
        if (p.has_sep) print_punct(p.sep, out);
    }
    print_punct(g.gt, out);
}

void print_where_clause(const WhereClause &w, Printer &out) {
    if (w.predicates.empty()) return;
    out.copy(w.where_kw);
    for (const auto &p : w.predicates) {
        const WherePredicate &pred = *p.value;
        if (pred.kind == WherePredicateKind::Lifetime) {
            print_lifetime(pred.lifetime, out);
            print_punct(pred.colon, out);
            print_lifetime_bounds(pred.lifetime_bounds, out);
        } else {
            // The pointer is null when the predicate has no `for<...>` in front.
            if (pred.lifetimes) print_bound_lifetimes(*pred.lifetimes, out);
            print_type(*pred.bounded, out);
            print_punct(pred.colon, out);
            print_bounds(pred.bounds, out);
        }
        if (p.has_sep) print_punct(p.sep, out);
    }
}

} // namespace qv::syntax
