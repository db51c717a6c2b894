/*
 * Parses patterns into arena-allocated nodes and prints such nodes back token by token. parse_pat
 * handles alternatives joined by `|` and hands each one to parse_single, which picks the form from
 * the first tokens; nested patterns come back through one of these two. Every node carries a kind
 * that print_pat uses to cast it to its concrete type, and flags such as has_sub or has_hi tell
 * which optional tokens were read. The order of the tests in parse_single matters, since several
 * forms begin with the same tokens.
 */
#include "pat.h"

#include "../ident.h"

namespace qv::syntax {

namespace {

// `kind` must be the one that belongs to T: print_pat does an unchecked static_cast on the
// strength of it.
template <class T>
T *make_pat(Arena &arena, PatKind kind) {
    T *p = arena.make<T>();
    p->kind = kind;
    return p;
}

bool at_range_op(const Cursor &c) { return c.at_punct("..=") || c.at_punct("...") || c.at_punct(".."); }

PunctTok take_range_op(Cursor &c) {
    PunctTok op;
    // The three-character operators are tried first because `..` is a prefix of both; the other
    // way round, `..=` would lose its `=`. Callers have already checked that some range operator
    // is here, so the result of the last attempt isn't looked at.
    if (!c.eat_punct("..=", op) && !c.eat_punct("...", op)) c.eat_punct("..", op);
    return op;
}

// A `-` counts only when a literal comes right after it, as in `-1`. `true` and `false` are tested
// apart from at_literal because they are keywords.
bool at_literal_start(const Cursor &c) {
    TokenIndex next;
    return c.at_literal() || c.at_keyword("true") || c.at_keyword("false") ||
           (c.at_punct('-') && c.peek_nth(1, next) && c.tokens().is_literal(next));
}

// Tokens that can end a range pattern's upper bound (`a..` stands alone).
bool at_range_bound(const Cursor &c) { return at_literal_start(c) || (at_path_start(c) && !c.at_keyword("_")); }

Result<LitPat *> parse_lit(Cursor &c, Arena &arena) {
    auto *p = make_pat<LitPat>(arena, PatKind::Lit);
    if (c.at_punct('-')) {
        p->has_minus = true;
        p->minus = c.next();
    }
    // Needed even after at_literal_start has said yes, since the minus has been consumed and what
    // follows it must still be a literal.
    if (!c.at_literal() && !c.at_keyword("true") && !c.at_keyword("false")) return c.error("expected literal");
    p->lit = c.next();
    return p;
}

Result<RangeBound> parse_range_bound(Cursor &c, Arena &arena) {
    RangeBound b;
    if (at_literal_start(c)) {
        QV_TRY(b.lit, parse_lit(c, arena));
        return b;
    }
    // is_path tells print_range_bound which members are filled: qself and path here, lit in the
    // branch above.
    b.is_path = true;
    QV_CHECK(parse_qpath(c, arena, PathStyle::Expr, b.qself, b.path));
    return b;
}

// `lo` then a range operator and maybe an upper bound.
Result<Pat *> finish_range(Cursor &c, Arena &arena, RangeBound lo) {
    auto *p = make_pat<RangePat>(arena, PatKind::Range);
    p->has_lo = true;
    p->lo = lo;
    p->op = take_range_op(c);
    // The upper bound is optional, so `5..` ends here without one, and in `5.. | 9` the `|` is
    // left for parse_pat.
    if (at_range_bound(c)) {
        p->has_hi = true;
        QV_TRY(p->hi, parse_range_bound(c, arena));
    }
    return p;
}

Status parse_elems(Cursor &inner, Arena &arena, Punctuated<Pat *> &out) {
    while (!inner.eof()) {
        Pair<Pat *> p;
        QV_TRY(p.value, parse_pat(inner, arena));
        take_sep(inner, ',', p);
        out.push(arena, p);
        // An element without a comma has to be the last. Anything still in the group stays in
        // `inner`, which the caller then passes to leave; a trailing comma is kept in has_sep of
        // the last pair.
        if (!p.has_sep) break;
    }
    return ok();
}

Result<Pat *> parse_delimited(Cursor &c, Arena &arena) {
    const bool paren = c.at_group(Delim::Paren);
    TokenIndex group = c.next();
    Cursor inner = c.enter(group);
    Punctuated<Pat *> elems;
    QV_CHECK(parse_elems(inner, arena, elems));
    c.leave(inner, paren ? Delim::Paren : Delim::Bracket);
    // Brackets are settled before the element count is looked at, so `[a]` stays a slice and is
    // never reduced to its single element.
    if (!paren) {
        auto *p = make_pat<SlicePat>(arena, PatKind::Slice);
        p->brackets = group;
        p->elems = elems;
        return p;
    }
    // `(p)` is a parenthesised pattern, `(p,)` a tuple; `(..)` stays a tuple.
    if (elems.size() == 1 && !elems[0].has_sep && elems[0].value->kind != PatKind::Rest) {
        auto *p = make_pat<ParenPat>(arena, PatKind::Paren);
        p->parens = group;
        p->inner = elems[0].value;
        return p;
    }
    // Also reached by `()`, which gives a tuple without elements.
    auto *p = make_pat<TuplePat>(arena, PatKind::Tuple);
    p->parens = group;
    p->elems = elems;
    return p;
}

Result<FieldPat> parse_field(Cursor &c, Arena &arena) {
    FieldPat f;
    QV_CHECK(parse_outer_attributes(c, arena, f.attrs));
    TokenIndex second;
    // A literal may be the member too, for tuple indices as in `S { 0: x }`. The path separator is
    // ruled out because the first half of `::` is a `:` as well.
    const bool named = (c.at_ident() || c.at_literal()) && c.peek_nth(1, second) &&
                       c.tokens().is_punct(second, ':') && !c.tokens().is_path_sep(second);
    if (named) {
        f.has_colon = true;
        f.member = c.next();
        f.colon = c.next();
        QV_TRY(f.pat, parse_pat(c, arena));
        return f;
    }
    // The shorthand `ref mut name`.
    auto *id = make_pat<IdentPat>(arena, PatKind::Ident);
    id->has_ref = c.eat_keyword("ref", id->ref_kw);
    id->has_mut = c.eat_keyword("mut", id->mut_kw);
    QV_TRY(id->ident, parse_ident(c));
    // With the shorthand, has_colon stays unset and member and colon are not filled; print_pat
    // then prints only the pattern, which holds the name itself.
    f.pat = id;
    return f;
}

Result<Pat *> parse_struct(Cursor &c, Arena &arena, QSelf *qself, Path *path) {
    auto *p = make_pat<StructPat>(arena, PatKind::Struct);
    p->qself = qself;
    p->path = path;
    p->braces = c.next();
    Cursor inner = c.enter(p->braces);
    while (!inner.eof()) {
        Attributes attrs;
        // Attributes may precede either a field or the final `..`, so a copy of the cursor looks
        // past them. Only the `..` case adopts the copy; otherwise `inner` hasn't moved and
        // parse_field reads the same attributes again for the field.
        Cursor fork = inner;
        QV_CHECK(parse_outer_attributes(fork, arena, attrs));
        if (fork.at_punct("..")) {
            inner = fork;
            p->has_rest = true;
            p->rest_attrs = attrs;
            inner.eat_punct("..", p->rest);
            // `..` has to close the list, so no further field is read after it.
            break;
        }
        Pair<FieldPat> f;
        QV_TRY(f.value, parse_field(inner, arena));
        take_sep(inner, ',', f);
        p->fields.push(arena, f);
        if (!f.has_sep) break;
    }
    c.leave(inner, Delim::Brace);
    return p;
}

// A pattern that starts with a path: struct, tuple struct, macro, range or
// plain path.
Result<Pat *> parse_path_pat(Cursor &c, Arena &arena) {
    QSelf *qself = nullptr;
    Path *path = nullptr;
    QV_CHECK(parse_qpath(c, arena, PathStyle::Expr, qself, path));
    // A macro call can't have a qualified self type, so it is tried only for a plain path. When no
    // macro tail follows, the node stays unused in the arena and the path goes on to the forms
    // below.
    if (!qself) {
        auto *m = make_pat<MacroPat>(arena, PatKind::Macro);
        if (parse_macro_tail(c, path, m->mac)) return m;
    }
    if (c.at_group(Delim::Brace)) return parse_struct(c, arena, qself, path);
    if (c.at_group(Delim::Paren)) {
        auto *p = make_pat<TupleStructPat>(arena, PatKind::TupleStruct);
        p->qself = qself;
        p->path = path;
        p->parens = c.next();
        Cursor inner = c.enter(p->parens);
        QV_CHECK(parse_elems(inner, arena, p->elems));
        c.leave(inner, Delim::Paren);
        return p;
    }
    if (at_range_op(c)) {
        RangeBound lo;
        lo.is_path = true;
        lo.qself = qself;
        lo.path = path;
        return finish_range(c, arena, lo);
    }
    // Nothing that extends the path follows, as with `a::b` or a constant behind a leading `::`. A
    // lone identifier normally doesn't get this far, because parse_single takes it as a binding.
    auto *p = make_pat<PathPat>(arena, PatKind::Path);
    p->qself = qself;
    p->path = path;
    return p;
}

// True when the identifier at the cursor binds a name rather than starting a
// path (`a`, `a @ p`; not `a::b`, `A(..)`, `A {..}`, `m!()`, `a..=b`).
bool at_binding(const Cursor &c) {
    const Tokens &t = c.tokens();
    if (!c.at_ident()) return false;
    TokenIndex i = c.peek();
    // A raw identifier such as `r#match` may bind although the bare word is reserved.
    if (!t.is_raw(i) && is_reserved_word(t.text(i))) return false;
    Cursor fork = c;
    fork.bump();
    if (fork.at_punct("::") || fork.at_group(Delim::Paren) || fork.at_group(Delim::Brace) || at_range_op(fork)) {
        return false;
    }
    // `m!(..)` is a macro and so no binding, but the `!` of `!=` doesn't make it one.
    return !(fork.at_punct('!') && !fork.at_punct("!="));
}

Result<Pat *> parse_ident_pat(Cursor &c, Arena &arena) {
    auto *p = make_pat<IdentPat>(arena, PatKind::Ident);
    p->has_ref = c.eat_keyword("ref", p->ref_kw);
    p->has_mut = c.eat_keyword("mut", p->mut_kw);
    QV_TRY(p->ident, parse_ident(c));
    if (c.at_punct('@')) {
        p->has_sub = true;
        p->at = c.next();
        // The subpattern excludes a bare `|`, so `a @ 1 | 2` is read as `(a @ 1) | 2`;
        // alternatives under the binding need parentheses.
        QV_TRY(p->sub, parse_pat_no_top_alt(c, arena));
    }
    return p;
}

Result<Pat *> parse_single(Cursor &c, Arena &arena) {
    // Every level of nesting passes through this function, whether by way of parse_pat, a `&` or
    // an `@`, so this one guard bounds the recursion for all of them.
    NestingGuard guard(c.state());
    if (guard.too_deep()) return NestingGuard::error(c);
    if (c.eof()) return c.error("expected pattern");
    // Must come before the path test at the end, which would otherwise be asked about `_`;
    // at_range_bound excludes it for the same reason.
    if (c.at_keyword("_")) {
        auto *p = make_pat<WildPat>(arena, PatKind::Wild);
        p->underscore = c.next();
        return p;
    }
    // Tested before `..`, which would match its first two characters. Here the upper bound is
    // required: parse_range_bound fails if none follows.
    if (c.at_punct("..=")) {
        auto *p = make_pat<RangePat>(arena, PatKind::Range);
        p->op = take_range_op(c);
        p->has_hi = true;
        QV_TRY(p->hi, parse_range_bound(c, arena));
        return p;
    }
    if (c.at_punct("..") && !c.at_punct("...")) {
        auto *p = make_pat<RestPat>(arena, PatKind::Rest);
        c.eat_punct("..", p->dots);
        return p;
    }
    if (c.at_punct('&')) {
        auto *p = make_pat<RefPat>(arena, PatKind::Ref);
        p->amp = c.next();
        p->has_mut = c.eat_keyword("mut", p->mut_kw);
        // Calls itself and not parse_pat, so `&a | b` is a reference to `a` or else `b`. Each call
        // takes one `&`, which turns `&&x` into two nested RefPats.
        QV_TRY(p->inner, parse_single(c, arena));
        return p;
    }
    if (c.at_group(Delim::Paren) || c.at_group(Delim::Bracket)) return parse_delimited(c, arena);
    if (at_literal_start(c)) {
        QV_TRY(LitPat * lit, parse_lit(c, arena));
        // For `-1..=1` the literal just read, minus included, becomes the lower bound, and
        // finish_range reads the operator and the `1`. Without an operator the literal is the
        // whole pattern.
        if (!at_range_op(c)) return lit;
        RangeBound lo;
        lo.lit = lit;
        return finish_range(c, arena, lo);
    }
    // `ref` and `mut` are asked for by name because at_binding turns reserved words down. Bindings
    // go before paths, since a plain identifier could start either.
    if (c.at_keyword("ref") || c.at_keyword("mut") || at_binding(c)) return parse_ident_pat(c, arena);
    if (at_path_start(c)) return parse_path_pat(c, arena);
    return c.error("expected pattern");
}

} // namespace

Result<Pat *> parse_pat_no_top_alt(Cursor &c, Arena &arena) { return parse_single(c, arena); }

Result<Pat *> parse_pat(Cursor &c, Arena &arena) {
    // A lone `|` only: `||` and `|=` are other operators and end the pattern.
    auto at_pipe = [&] { return c.at_punct('|') && !c.at_punct("||") && !c.at_punct("|="); };
    TokenIndex leading = 0;
    const bool has_leading = at_pipe();
    if (has_leading) leading = c.next();
    QV_TRY(Pat * first, parse_single(c, arena));
    // A single pattern is returned bare. With a leading `|` even one case is wrapped in an OrPat,
    // as otherwise that token would have nowhere to be kept for printing.
    if (!has_leading && !at_pipe()) return first;
    auto *p = make_pat<OrPat>(arena, PatKind::Or);
    p->has_leading = has_leading;
    p->leading = leading;
    Pair<Pat *> item{first};
    while (at_pipe()) {
        item.has_sep = true;
        item.sep = c.next();
        p->cases.push(arena, item);
        // Clears has_sep along with the value. For `a | b`, the pair for `a` is pushed with its
        // `|`, and the one for `b` must be pushed without, or printing would repeat the separator
        // after it.
        item = Pair<Pat *>{};
        QV_TRY(item.value, parse_single(c, arena));
    }
    p->cases.push(arena, item);
    return p;
}

namespace {

// Serves tuples, slices, tuple structs and alternatives alike: the separator is whatever token was
// stored in the pair, be it `,` or `|`.
void print_elems(const Punctuated<Pat *> &elems, Printer &out) {
    for (const auto &p : elems) {
        print_pat(*p.value, out);
        if (p.has_sep) print_punct(p.sep, out);
    }
}

void print_range_bound(const RangeBound &b, Printer &out) {
    if (b.is_path) {
        print_qpath(b.qself, *b.path, out);
    } else {
        print_pat(*b.lit, out);
    }
}

} // namespace

// Each case mirrors the order in which the parser consumed the tokens. The has_ flags must be
// tested before a token is copied, since an index whose flag is unset refers to nothing that was
// read.
void print_pat(const Pat &pat, Printer &out) {
    switch (pat.kind) {
    case PatKind::Ident: {
        const auto &p = static_cast<const IdentPat &>(pat);
        if (p.has_ref) out.copy(p.ref_kw);
        if (p.has_mut) out.copy(p.mut_kw);
        out.copy(p.ident);
        if (p.has_sub) {
            print_punct(p.at, out);
            print_pat(*p.sub, out);
        }
        return;
    }
    case PatKind::Wild: {
        const auto &p = static_cast<const WildPat &>(pat);
        // A made-up wildcard has no source token behind it, so `_` is written as a new identifier
        // with the node's span instead of being copied. The parser above only fills underscore.
        if (p.made_up) {
            out.ident("_", false, p.span);
        } else {
            out.copy(p.underscore);
        }
        return;
    }
    case PatKind::Rest: print_punct(static_cast<const RestPat &>(pat).dots, out); return;
    case PatKind::Lit: {
        const auto &p = static_cast<const LitPat &>(pat);
        if (p.has_minus) print_punct(p.minus, out);
        out.copy(p.lit);
        return;
    }
    case PatKind::Range: {
        const auto &p = static_cast<const RangePat &>(pat);
        if (p.has_lo) print_range_bound(p.lo, out);
        print_punct(p.op, out);
        if (p.has_hi) print_range_bound(p.hi, out);
        return;
    }
    case PatKind::Ref: {
        const auto &p = static_cast<const RefPat &>(pat);
        print_punct(p.amp, out);
        if (p.has_mut) out.copy(p.mut_kw);
        print_pat(*p.inner, out);
        return;
    }
    case PatKind::Tuple: {
        const auto &p = static_cast<const TuplePat &>(pat);
        out.group(p.parens, [&] { print_elems(p.elems, out); });
        return;
    }
    case PatKind::Slice: {
        const auto &p = static_cast<const SlicePat &>(pat);
        out.group(p.brackets, [&] { print_elems(p.elems, out); });
        return;
    }
    case PatKind::Struct: {
        const auto &p = static_cast<const StructPat &>(pat);
        print_qpath(p.qself, *p.path, out);
        out.group(p.braces, [&] {
            for (const auto &f : p.fields) {
                print_attributes(f.value.attrs, out);
                if (f.value.has_colon) {
                    out.copy(f.value.member);
                    print_punct(f.value.colon, out);
                }
                print_pat(*f.value.pat, out);
                if (f.has_sep) print_punct(f.sep, out);
            }
            // The rest comes after all the fields, matching parse_struct, which stops at `..`. The
            // comma before it was already printed with the last field.
            if (p.has_rest) {
                print_attributes(p.rest_attrs, out);
                print_punct(p.rest, out);
            }
        });
        return;
    }
    case PatKind::TupleStruct: {
        const auto &p = static_cast<const TupleStructPat &>(pat);
        print_qpath(p.qself, *p.path, out);
        out.group(p.parens, [&] { print_elems(p.elems, out); });
        return;
    }
    case PatKind::Path: {
        const auto &p = static_cast<const PathPat &>(pat);
        print_qpath(p.qself, *p.path, out);
        return;
    }
    case PatKind::Or: {
        const auto &p = static_cast<const OrPat &>(pat);
        if (p.has_leading) print_punct(p.leading, out);
        print_elems(p.cases, out);
        return;
    }
    case PatKind::Paren: {
        const auto &p = static_cast<const ParenPat &>(pat);
        // The parentheses are a node of their own, so grouping such as `&(a | b)` survives
        // printing without any precedence logic here.
        out.group(p.parens, [&] { print_pat(*p.inner, out); });
        return;
    }
    case PatKind::Macro: print_macro_call(static_cast<const MacroPat &>(pat).mac, out); return;
    }
}

} // namespace qv::syntax
