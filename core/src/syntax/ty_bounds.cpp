// Trait and lifetime bounds, and the `for<...>` lifetimes before them.
#include "../ident.h"
#include "generics.h"
#include "ty_parser.h"

namespace qv::syntax {

using detail::at_bound_start;
using detail::parse_bound;

namespace detail {

// Tells whether another bound follows, which also decides if a `+` was a trailing one. `<` can
// start a path type but not a bound, so it is excluded.
bool at_bound_start(const Cursor &c) {
    return at_lifetime(c) || c.at_punct('?') || c.at_keyword("for") || c.at_group(Delim::Paren) ||
           c.at_keyword("use") || (at_path_start(c) && !c.at_punct('<'));
}

namespace {

// Fills in the part that is the same with and without parentheses. The `?` is read before
// `for<...>`, and print_bound writes them in that order.
Result<Bound *> parse_trait_bound_inner(Cursor &c, Arena &arena, Bound *b) {
    if (c.at_punct('?')) {
        b->has_maybe = true;
        b->question = c.next();
    }
    QV_TRY(b->lifetimes, parse_bound_lifetimes(c, arena));
    QV_TRY(b->path, parse_path(c, arena, PathStyle::Type));
    return b;
}

} // namespace

// The first token selects a lifetime, a `use<...>` list or a trait. Anything else is tried as a
// trait path, so a token that cannot start one fails in parse_path.
Result<Bound *> parse_bound(Cursor &c, Arena &arena) {
    Bound *b = arena.make<Bound>();
    if (at_lifetime(c)) {
        b->kind = BoundKind::Lifetime;
        QV_TRY(b->lifetime, parse_lifetime(c));
        return b;
    }
    if (c.at_keyword("use")) {
        b->kind = BoundKind::Use;
        b->use_kw = c.next();
        QV_TRY(PunctTok lt, c.expect_punct("<"));
        b->lt = lt.at;
        // `use<>` never enters the loop, and after the comma in `use<T,>` the test finds `>` and
        // ends it.
        while (!c.at_punct('>')) {
            Pair<UseCapture> p;
            if (at_lifetime(c)) {
                p.value.is_lifetime = true;
                QV_TRY(p.value.lifetime, parse_lifetime(c));
            } else if (c.at_keyword("Self")) {
                p.value.ident = c.next();
            } else {
                QV_TRY(p.value.ident, parse_ident(c));
            }
            take_sep(c, ',', p);
            b->captured.push(arena, p);
            // With no comma the list must end: `use<A B>` leaves `B` for the `>` check, which
            // reports it.
            if (!p.has_sep) break;
        }
        QV_TRY(PunctTok gt, c.expect_punct(">"));
        b->gt = gt.at;
        return b;
    }
    b->kind = BoundKind::Trait;
    if (c.at_group(Delim::Paren)) {
        b->has_parens = true;
        b->parens = c.next();
        Cursor inner = c.enter(b->parens);
        QV_CHECK(parse_trait_bound_inner(inner, arena, b));
        c.leave(inner, Delim::Paren);
        return b;
    }
    return parse_trait_bound_inner(c, arena, b);
}

// `bounds` must already hold its first bound, since each `+` is recorded on the last one. For `A +
// B +` with `A` present, the first `+` goes to `A`, `B` is added, the second `+` goes to `B`, and
// the loop stops as no bound follows.
Status parse_more_bounds(Cursor &c, Arena &arena, Bounds &bounds, bool plus) {
    while (plus && c.at_punct('+') && !c.at_punct("+=")) {
        bounds.items.back().has_sep = true;
        bounds.items.back().sep = c.next();
        if (!at_bound_start(c)) break;
        QV_TRY(Bound * b, parse_bound(c, arena));
        bounds.items.push(arena, Pair<Bound *>{b});
    }
    return ok();
}

} // namespace detail

namespace {

void print_bound(const Bound &b, Printer &out) {
    switch (b.kind) {
    case BoundKind::Lifetime: print_lifetime(b.lifetime, out); return;
    case BoundKind::Use:
        out.copy(b.use_kw);
        print_punct(b.lt, out);
        for (const auto &p : b.captured) {
            if (p.value.is_lifetime) {
                print_lifetime(p.value.lifetime, out);
            } else {
                out.copy(p.value.ident);
            }
            if (p.has_sep) print_punct(p.sep, out);
        }
        print_punct(b.gt, out);
        return;
    case BoundKind::Trait: break;
    }
    // Shared by both forms, so a `?` or `for<...>` read inside the parentheses is printed inside
    // them too.
    auto body = [&] {
        if (b.has_maybe) print_punct(b.question, out);
        if (b.lifetimes) print_bound_lifetimes(*b.lifetimes, out);
        print_path(*b.path, out);
    };
    if (b.has_parens) {
        out.group(b.parens, body);
    } else {
        body();
    }
}

} // namespace

// Unlike parse_more_bounds, this reads the first bound as well and always accepts `+`.
Status parse_bounds(Cursor &c, Arena &arena, Bounds &out, bool allow_empty) {
    if (!at_bound_start(c)) {
        if (allow_empty) return ok();
        return c.error("expected trait bound");
    }
    for (;;) {
        QV_TRY(Bound * b, parse_bound(c, arena));
        Pair<Bound *> p{b};
        if (c.at_punct('+') && !c.at_punct("+=")) {
            p.has_sep = true;
            p.sep = c.next();
        }
        out.items.push(arena, p);
        // A trailing `+` is no error: it stays on the last bound and is printed again.
        if (!p.has_sep || !at_bound_start(c)) return ok();
    }
}

void print_bounds(const Bounds &bounds, Printer &out) {
    for (const auto &p : bounds.items) {
        print_bound(*p.value, out);
        if (p.has_sep) print_punct(p.sep, out);
    }
}

Result<BoundLifetimes *> parse_bound_lifetimes(Cursor &c, Arena &arena) {
    // Null here is a success and means that no `for` was written. Printing code must test for it,
    // since print_bound_lifetimes takes a reference.
    if (!c.at_keyword("for")) return static_cast<BoundLifetimes *>(nullptr);
    BoundLifetimes *lts = arena.make<BoundLifetimes>();
    lts->for_kw = c.next();
    QV_TRY(PunctTok lt, c.expect_punct("<"));
    lts->lt = lt.at;
    // The entries are read as full generic parameters and printed back the same way.
    QV_CHECK(parse_angle_list(c, arena, lts->params, [&] { return parse_generic_param(c, arena); }));
    QV_TRY(PunctTok gt, c.expect_punct(">"));
    lts->gt = gt.at;
    return lts;
}

void print_bound_lifetimes(const BoundLifetimes &lts, Printer &out) {
    out.copy(lts.for_kw);
    print_punct(lts.lt, out);
    for (const auto &p : lts.params) {
        print_generic_param(*p.value, out);
        if (p.has_sep) print_punct(p.sep, out);
    }
    print_punct(lts.gt, out);
}

} // namespace qv::syntax
