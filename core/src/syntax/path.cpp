/*
 * Reads and prints paths, with their generic arguments, `<T as Trait>` prefixes and lifetimes.
 * parse_qpath takes an optional prefix and hands the rest to parse_path, which loops over segments
 * and lets the PathStyle decide which arguments may follow each one. Arguments recurse through
 * parse_type back into parse_path, so nested generics go around the same loop. Nodes come from the
 * arena and mostly hold token indices; the print functions walk those fields in source order, so
 * syntax added to a parser needs its match in the printer.
 */
#include "path.h"

#include "../ident.h"
#include "expr.h"
#include "ty.h"

namespace qv::syntax {

namespace {

// Counts from the cursor, so 1 is the token after the current one. Where there is no such token
// the answer is false and `pred` is not called.
bool next_is(const Cursor &c, unsigned n, auto pred) {
    TokenIndex i;
    return c.peek_nth(n, i) && pred(c.tokens(), i);
}

// `=` that is not the start of `==` or `=>`.
bool at_single_eq(const Cursor &c) {
    return c.at_punct('=') && !c.at_punct("==") && !c.at_punct("=>");
}

// `:` that is not the start of `::`.
bool at_single_colon(const Cursor &c) { return c.at_punct(':') && !c.at_punct("::"); }

// A raw identifier passes whatever its text, while a plain reserved word passes only if it is on
// the list below: `self` does, `fn` does not.
bool is_segment_ident(const Tokens &t, TokenIndex i) {
    if (!t.is_ident(i)) return false;
    if (t.is_raw(i)) return true;
    std::string_view s = t.text(i);
    // `try` is an ordinary name in 2015-edition code, where `try!(...)` is common.
    return !is_reserved_word(s) || s == "self" || s == "super" || s == "crate" || s == "Self" || s == "try";
}

Result<TokenIndex> parse_segment_ident(Cursor &c) {
    if (!c.eof() && is_segment_ident(c.tokens(), c.peek())) return c.next();
    return parse_ident(c);
}

// A const argument: a literal, `-` and a literal, or a block. Parsed as an
// expression over exactly those tokens, so that a following `>` is not read
// as a comparison.
Result<Expr *> parse_const_arg(Cursor &c, Arena &arena) {
    // Callers test at_const_arg first. The window is `begin` up to but not including `end`; for
    // `-5` it is widened below to cover both tokens.
    TokenIndex begin = c.peek();
    TokenIndex end = c.tokens().after(begin);
    if (c.at_punct('-')) {
        TokenIndex lit;
        if (!c.peek_nth(1, lit)) return c.error("expected literal");
        end = c.tokens().after(lit);
    }
    // For `5>` the window holds just `5`, so parse_expr cannot see the `>`. Reading through `one`
    // does not move `c`, which is why it is bumped up to `end` afterwards.
    Cursor one(c.state(), begin, end, c.scope_span());
    QV_TRY(Expr * e, parse_expr(one, arena));
    QV_CHECK(expect_end(one));
    while (!c.eof() && c.peek() < end) c.bump();
    return e;
}

// A `-` counts only with a literal after it, the same condition parse_const_arg relies on to find
// the end of its window.
bool at_const_arg(const Cursor &c) {
    if (c.at_literal() || c.at_group(Delim::Brace)) return true;
    if (c.at_keyword("true") || c.at_keyword("false")) return true;
    return c.at_punct('-') && next_is(c, 1, [](const Tokens &tt, TokenIndex i) { return tt.is_literal(i); });
}

// The segment of `ty` when it is a lone `Name` or `Name<args>`, the only
// types that may turn out to name an associated item constraint.
const PathSegment *lone_segment(const Type *ty) {
    // Null for `<T as X>::Item`, `a::Item`, `::Item`, `Fn(A)` and `Item::<T>`, none of which can
    // stand before the `=` or `:` of a constraint.
    if (ty->kind != TypeKind::Path) return nullptr;
    const auto *p = static_cast<const PathType *>(ty);
    if (p->qself || p->path->segments.size() != 1) return nullptr;
    const PathSegment &seg = p->path->segments[0];
    if (seg.has_sep) return nullptr;
    if (seg.args && (seg.args->parenthesized || seg.args->has_turbofish)) return nullptr;
    return &seg;
}

// The kind is settled in order: lifetime, const argument, then type. Only after a type has been
// read can it turn out to be a constraint's name.
Result<GenericArg> parse_generic_arg(Cursor &c, Arena &arena) {
    GenericArg arg;
    if (at_lifetime(c)) {
        arg.kind = GenericArgKind::Lifetime;
        QV_TRY(arg.lifetime, parse_lifetime(c));
        return arg;
    }
    if (at_const_arg(c)) {
        arg.kind = GenericArgKind::Const;
        QV_TRY(arg.expr, parse_const_arg(c, arena));
        return arg;
    }
    // `Name<args>` is parsed once, as a type; the `=` or `:` after it makes
    // it the name of an associated item constraint instead.
    QV_TRY(Type * ty, parse_type(c, arena));
    const PathSegment *seg = lone_segment(ty);
    // With `Item = u8`, the type read is `Item` and `=` is next, so this falls through. With
    // `Vec<T>,` the type itself is the argument.
    if (seg == nullptr || !(at_single_eq(c) || at_single_colon(c))) {
        arg.kind = GenericArgKind::Type;
        arg.type = ty;
        return arg;
    }
    // The constraint takes over the name and arguments already parsed; the type node around them
    // is not referred to again.
    arg.name = seg->ident;
    arg.name_args = seg->args;
    arg.eq_or_colon = c.next();
    if (c.tokens().is_punct(arg.eq_or_colon, '=')) {
        arg.kind = GenericArgKind::AssocType;
        // Exactly one of `expr` and `type` gets set here, and print_generic_args tells the two
        // forms apart by whether `type` is null.
        if (at_const_arg(c)) {
            QV_TRY(arg.expr, parse_const_arg(c, arena));
        } else {
            QV_TRY(arg.type, parse_type(c, arena));
        }
        return arg;
    }
    // The check above let through only `=` or `:`, so what is left is the `:` form.
    arg.kind = GenericArgKind::AssocBound;
    arg.bounds = arena.make<Bounds>();
    QV_CHECK(parse_bounds(c, arena, *arg.bounds, true));
    return arg;
}

// The cursor must be at a parenthesis group, as parse_path has checked. In `(A B)` the loop stops
// after `A`, and `leave` gets the inner cursor with `B` still unread.
Result<GenericArgs *> parse_paren_args(Cursor &c, Arena &arena) {
    GenericArgs *args = arena.make<GenericArgs>();
    args->parenthesized = true;
    args->parens = c.next();
    Cursor inner = c.enter(args->parens);
    while (!inner.eof()) {
        Pair<Type *> p;
        QV_TRY(p.value, parse_type(inner, arena));
        take_sep(inner, ',', p);
        args->inputs.push(arena, p);
        if (!p.has_sep) break;
    }
    c.leave(inner, Delim::Paren);
    if (c.eat_punct("->", args->arrow)) {
        args->has_output = true;
        // Without bounds, so that in `Fn(A) -> B + Send` the `+ Send` is left to the enclosing
        // bounds list.
        QV_TRY(args->output, parse_type_no_bounds(c, arena));
    }
    return args;
}

// `<=` is a comparison, as in `x as T <= y`. A `<<` still passes, because `Vec<<T as A>::B>`
// starts its arguments with one.
bool at_angle_open(const Cursor &c) { return c.at_punct('<') && !c.at_punct("<="); }

} // namespace

bool at_lifetime(const Cursor &c) {
    return c.at_punct('\'') && next_is(c, 1, [](const Tokens &t, TokenIndex i) { return t.is_ident(i); });
}

Result<Lifetime> parse_lifetime(Cursor &c) {
    if (!at_lifetime(c)) return c.error("expected lifetime");
    Lifetime lt;
    // at_lifetime has seen both tokens, so neither `next` needs a check of its own.
    lt.apostrophe = c.next();
    lt.ident = c.next();
    return lt;
}

void print_lifetime(const Lifetime &lt, Printer &out) {
    out.punct('\'', true, out.tokens().span(lt.apostrophe));
    out.copy(lt.ident);
}

void print_punct(const PunctTok &p, Printer &out) { out.punct(p); }

void print_punct(TokenIndex p, Printer &out) { out.punct(PunctTok{p, 1}); }

// A `<` means a qualified path, which parse_qpath reads; parse_path does not accept one at its
// start.
bool at_path_start(const Cursor &c) {
    if (c.at_punct("::") || c.at_punct('<')) return true;
    return c.at_ident() && is_segment_ident(c.tokens(), c.peek());
}

Result<GenericArgs *> parse_angle_args(Cursor &c, Arena &arena) {
    // `A<B<C<...>>>` comes back here through parse_type once per level. The guard lives until the
    // function returns and turns excessive nesting into an error.
    NestingGuard guard(c.state());
    if (guard.too_deep()) return NestingGuard::error(c);
    GenericArgs *args = arena.make<GenericArgs>();
    args->has_turbofish = c.eat_punct("::", args->turbofish);
    if (!c.at_punct('<')) return c.error(Cursor::expected_text("<"));
    args->lt = c.next();
    QV_CHECK(parse_angle_list(c, arena, args->args, [&] { return parse_generic_arg(c, arena); }));
    // Takes a single `>`, so in `A<B<C>>` the inner call takes the first and the outer call the
    // second.
    QV_TRY(PunctTok gt, c.expect_punct(">"));
    args->gt = gt.at;
    return args;
}

Result<Path *> parse_path(Cursor &c, Arena &arena, PathStyle style) {
    Path *path = arena.make<Path>();
    PathSegment seg;
    seg.has_sep = c.eat_punct("::", seg.sep);
    for (;;) {
        QV_TRY(seg.ident, parse_segment_ident(c));
        // Each punctuation character is a token of its own, so in `::<` the `<` is two places
        // after the cursor.
        const bool turbofish = c.at_punct("::") && next_is(c, 2, [](const Tokens &t, TokenIndex i) {
            return t.is_punct(i, '<');
        });
        // Type style takes `<` with or without `::`. Expr style insists on `::<`, which leaves `a
        // < b` to be read as a comparison. Mod style enters no branch and leaves any arguments
        // unread.
        if (style == PathStyle::Type && (at_angle_open(c) || turbofish)) {
            QV_TRY(seg.args, parse_angle_args(c, arena));
        } else if (style == PathStyle::Expr && turbofish) {
            QV_TRY(seg.args, parse_angle_args(c, arena));
        } else if (style == PathStyle::Type && c.at_group(Delim::Paren)) {
            QV_TRY(seg.args, parse_paren_args(c, arena));
        }
        path->segments.push(arena, seg);
        // Clears the arguments and separator so they do not carry over into the next segment.
        seg = PathSegment{};
        // `::` then a segment; `::<` was taken as a turbofish above.
        if (!c.at_punct("::") || !next_is(c, 2, is_segment_ident)) return path;
        // The separator is stored with the segment after it: `a::b` gives `a` without one and `b`
        // with one. In `a::*` no segment follows, so the `::` stays unread.
        seg.has_sep = c.eat_punct("::", seg.sep);
    }
}

Status parse_qpath(Cursor &c, Arena &arena, PathStyle style, QSelf *&qself, Path *&path) {
    // Set before anything can fail; null is how callers and print_qpath recognise an unqualified
    // path.
    qself = nullptr;
    if (!c.at_punct('<')) {
        QV_TRY(path, parse_path(c, arena, style));
        return ok();
    }
    qself = arena.make<QSelf>();
    qself->lt = c.next();
    QV_TRY(qself->ty, parse_type(c, arena));
    if (c.eat_keyword("as", qself->as_kw)) {
        qself->has_as = true;
        // Type style whatever `style` says, because between the angle brackets `Trait<U>` needs no
        // turbofish.
        QV_TRY(qself->trait, parse_path(c, arena, PathStyle::Type));
    }
    QV_TRY(PunctTok gt, c.expect_punct(">"));
    qself->gt = gt.at;
    // Only looks at the `::`. parse_path then takes it as the first segment's separator, and
    // print_path prints it from there. At the end of input there is no token to point at, so the
    // error uses the scope's span.
    if (!c.at_punct("::")) return ParseError(Cursor::expected_text("::"), c.eof() ? c.scope_span() : c.token_span(c.peek()));
    QV_TRY(path, parse_path(c, arena, style));
    return ok();
}

void print_generic_args(const GenericArgs &args, Printer &out) {
    if (args.parenthesized) {
        out.group(args.parens, [&] {
            for (const auto &p : args.inputs) {
                print_type(*p.value, out);
                if (p.has_sep) print_punct(p.sep, out);
            }
        });
        if (args.has_output) {
            print_punct(args.arrow, out);
            print_type(*args.output, out);
        }
        return;
    }
    if (args.has_turbofish) print_punct(args.turbofish, out);
    print_punct(args.lt, out);
    for (const auto &p : args.args) {
        const GenericArg &a = p.value;
        switch (a.kind) {
        case GenericArgKind::Lifetime: print_lifetime(a.lifetime, out); break;
        case GenericArgKind::Type: print_type(*a.type, out); break;
        case GenericArgKind::Const: print_expr(*a.expr, out); break;
        // Both constraint forms begin with name, arguments and `=` or `:`, and differ only in what
        // follows.
        case GenericArgKind::AssocType:
        case GenericArgKind::AssocBound:
            out.copy(a.name);
            if (a.name_args) print_generic_args(*a.name_args, out);
            print_punct(a.eq_or_colon, out);
            if (a.kind == GenericArgKind::AssocBound) {
                print_bounds(*a.bounds, out);
            } else if (a.type) {
                print_type(*a.type, out);
            } else {
                print_expr(*a.expr, out);
            }
            break;
        }
        if (p.has_sep) print_punct(p.sep, out);
    }
    print_punct(args.gt, out);
}

void print_path(const Path &path, Printer &out) {
    for (const PathSegment &seg : path.segments) {
        if (seg.has_sep) print_punct(seg.sep, out);
        out.copy(seg.ident);
        if (seg.args) print_generic_args(*seg.args, out);
    }
}

void print_qpath(const QSelf *qself, const Path &path, Printer &out) {
    if (qself) {
        print_punct(qself->lt, out);
        print_type(*qself->ty, out);
        if (qself->has_as) {
            out.copy(qself->as_kw);
            print_path(*qself->trait, out);
        }
        // The `::` after this `>` comes out of print_path, as the separator of the first segment.
        print_punct(qself->gt, out);
    }
    print_path(path, out);
}

} // namespace qv::syntax
