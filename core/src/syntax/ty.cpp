// Types: references, pointers, slices and arrays, tuples, function
// pointers, paths, trait objects and `impl Trait`.
#include "ty.h"

#include "../ident.h"
#include "expr.h"
#include "generics.h"
#include "ty_parser.h"

namespace qv::syntax {

using detail::at_bound_start;
using detail::parse_bound;
using detail::parse_more_bounds;

namespace {

// The kind passed in must belong to T, because print_type and the parsers below cast a Type by its
// kind alone.
template <class T, class... Args>
T *make_type(Arena &arena, TypeKind kind) {
    T *t = arena.make<T>();
    t->kind = kind;
    return t;
}

// The referent is read without `+` bounds, so in `&A + B` only `&A` is taken and `+ B` stays for
// the caller.
Result<Type *> parse_ref(Cursor &c, Arena &arena) {
    auto *t = make_type<RefType>(arena, TypeKind::Ref);
    t->amp = c.next();
    if ((t->has_lifetime = at_lifetime(c))) {
        QV_TRY(t->lifetime, parse_lifetime(c));
    }
    t->has_mut = c.eat_keyword("mut", t->mut_kw);
    QV_TRY(t->elem, parse_type_no_bounds(c, arena));
    return t;
}

// One of the two keywords is required, so `*T` is an error at `T`. Both share one field, since the
// token stored there tells which was written and is copied back when printing.
Result<Type *> parse_ptr(Cursor &c, Arena &arena) {
    auto *t = make_type<PtrType>(arena, TypeKind::Ptr);
    t->star = c.next();
    if (!c.eat_keyword("const", t->const_or_mut) && !c.eat_keyword("mut", t->const_or_mut)) {
        return c.error("expected `mut` or `const` keyword in raw pointer type");
    }
    QV_TRY(t->elem, parse_type_no_bounds(c, arena));
    return t;
}

// Slices and arrays start alike, so the element type is read first and the token after it decides:
// `[u8]` has no `;` and becomes a slice, while `[u8; 4]` goes on to read the length as an
// expression.
Result<Type *> parse_bracketed(Cursor &c, Arena &arena) {
    TokenIndex brackets = c.next();
    Cursor inner = c.enter(brackets);
    QV_TRY(Type * elem, parse_type(inner, arena));
    if (!inner.at_punct(';')) {
        c.leave(inner, Delim::Bracket);
        auto *t = make_type<SliceType>(arena, TypeKind::Slice);
        t->brackets = brackets;
        t->elem = elem;
        return t;
    }
    auto *t = make_type<ArrayType>(arena, TypeKind::Array);
    t->brackets = brackets;
    t->elem = elem;
    t->semi = inner.next();
    QV_TRY(t->len, parse_expr(inner, arena));
    c.leave(inner, Delim::Bracket);
    return t;
}

// `(T)` is a parenthesised type, `(T,)` and `()` are tuples; `(Trait) + Send`
// continues as a trait object when bounds are allowed.
Result<Type *> parse_parens(Cursor &c, Arena &arena) {
    TokenIndex parens = c.next();
    Cursor inner = c.enter(parens);
    Punctuated<Type *> elems;
    while (!inner.eof()) {
        Pair<Type *> p;
        QV_TRY(p.value, parse_type(inner, arena));
        take_sep(inner, ',', p);
        elems.push(arena, p);
        // Without a comma the list is over. A trailing comma instead returns to the loop test,
        // which then finds the end of the group.
        if (!p.has_sep) break;
    }
    c.leave(inner, Delim::Paren);
    if (elems.size() == 1 && !elems[0].has_sep) {
        auto *t = make_type<ParenType>(arena, TypeKind::Paren);
        t->parens = parens;
        t->inner = elems[0].value;
        return t;
    }
    auto *t = make_type<TupleType>(arena, TypeKind::Tuple);
    t->parens = parens;
    t->elems = elems;
    return t;
}

// Expects the cursor after any `for<...>`, which the caller has already read and hands over in
// `lifetimes`, or null when there was none.
Result<Type *> parse_fn_ptr(Cursor &c, Arena &arena, BoundLifetimes *lifetimes) {
    auto *t = make_type<FnPtrType>(arena, TypeKind::FnPtr);
    t->lifetimes = lifetimes;
    t->has_unsafe = c.eat_keyword("unsafe", t->unsafe_kw);
    if ((t->has_extern = c.eat_keyword("extern", t->extern_kw))) {
        // The ABI string is optional: `extern fn()` leaves has_abi false. The end of input is
        // tested before peeking at a token.
        if ((t->has_abi = !c.eof() && c.tokens().is_string_literal(c.peek()))) t->abi = c.next();
    }
    QV_TRY(t->fn_kw, c.expect_keyword("fn"));
    QV_TRY(t->parens, c.expect_group(Delim::Paren, "expected parentheses"));
    Cursor inner = c.enter(t->parens);
    while (!inner.eof()) {
        Pair<FnPtrParam> p;
        FnPtrParam &param = p.value;
        QV_CHECK(parse_outer_attributes(inner, arena, param.attrs));
        if (inner.eat_punct("...", param.dots)) {
            param.variadic = true;
        } else {
            TokenIndex second;
            // A name counts only when a single `:` follows it. `x: u8` is named, while in `a::B`
            // the second token begins a path separator, so the whole is read as a type. Reserved
            // words cannot be names, except `_` and raw identifiers such as `r#type`.
            const bool named = inner.at_ident() && inner.peek_nth(1, second) &&
                               inner.tokens().is_punct(second, ':') &&
                               !inner.tokens().is_path_sep(second) &&
                               (inner.tokens().is_keyword(inner.peek(), "_") ||
                                !is_reserved_word(inner.tokens().text(inner.peek())) ||
                                inner.tokens().is_raw(inner.peek()));
            if (named) {
                param.has_name = true;
                param.name = inner.next();
                param.colon = inner.next();
            }
            // `args: ...` has a name but no type, so `ty` stays null and the printer has to go by
            // `variadic`.
            if (named && inner.at_punct("...")) {
                param.variadic = inner.eat_punct("...", param.dots);
            } else {
                QV_TRY(param.ty, parse_type(inner, arena));
            }
        }
        take_sep(inner, ',', p);
        t->params.push(arena, p);
        if (!p.has_sep) break;
    }
    c.leave(inner, Delim::Paren);
    if ((t->has_output = c.eat_punct("->", t->arrow))) {
        // Bounds are not allowed in the return type: `fn() -> A + B` stops before the `+`.
        QV_TRY(t->output, parse_type_no_bounds(c, arena));
    }
    return t;
}

// Fills the bounds of a node the caller has made and whose leading keyword, if it has one, is
// already consumed. `kind_holder` must be an ImplTrait or a TraitObject, since any other kind
// would be cast to the wrong struct. At least one bound is required; more are taken only when
// `allow_plus` is set, so `&dyn A + B` ends after `A`.
Result<Type *> parse_trait_object(Cursor &c, Arena &arena, bool allow_plus, Type *kind_holder) {
    Bounds *bounds = kind_holder->kind == TypeKind::ImplTrait ? &static_cast<ImplTraitType *>(kind_holder)->bounds
                                                              : &static_cast<TraitObjectType *>(kind_holder)->bounds;
    QV_TRY(Bound * first, parse_bound(c, arena));
    bounds->items.push(arena, Pair<Bound *>{first});
    QV_CHECK(parse_more_bounds(c, arena, *bounds, allow_plus));
    return kind_holder;
}

// A path type, a macro invocation, or a bare trait object (`Trait + Send`).
Result<Type *> parse_path_type(Cursor &c, Arena &arena, bool allow_plus) {
    QSelf *qself = nullptr;
    Path *path = nullptr;
    QV_CHECK(parse_qpath(c, arena, PathStyle::Type, qself, path));
    if (!qself) {
        auto *m = make_type<MacroType>(arena, TypeKind::Macro);
        // When no macro tail follows, the cursor has not moved and `m` is simply dropped. A path
        // with a qualified self, such as `<T as A>::B`, cannot name a macro and skips this test.
        if (parse_macro_tail(c, path, m->mac)) return m;
    }
    // Only a following `+` turns a path into a bound: `A` alone stays a PathType, while `A + Send`
    // becomes a trait object with the two bounds `A` and `Send`. When `allow_plus` is false the
    // `+` is left unread.
    if (!qself && allow_plus && c.at_punct('+') && !c.at_punct("+=")) {
        auto *t = make_type<TraitObjectType>(arena, TypeKind::TraitObject);
        // A new Bound has kind Trait by default, so setting the path is enough.
        Bound *b = arena.make<Bound>();
        b->path = path;
        t->bounds.items.push(arena, Pair<Bound *>{b});
        QV_CHECK(parse_more_bounds(c, arena, t->bounds, true));
        return t;
    }
    auto *t = make_type<PathType>(arena, TypeKind::Path);
    t->qself = qself;
    t->path = path;
    return t;
}

// `dyn` is a keyword here only when a bound comes after it. `dyn A` qualifies, but `dyn::A` and
// `dyn<A>` do not, and go on to the later checks in parse_type_impl.
bool at_dyn(const Cursor &c) {
    if (!c.at_keyword("dyn")) return false;
    Cursor fork = c;
    fork.bump();
    return !fork.at_punct("::") && !fork.at_punct('<') && at_bound_start(fork);
}

// Both public type parsers end up here and differ only in `allow_plus`. The next token selects the
// branch; paths are tried last, after the keywords and punctuation with a meaning of their own.
Result<Type *> parse_type_impl(Cursor &c, Arena &arena, bool allow_plus) {
    // Nested types come back through this function, so `[[[T]]]` adds a level for each bracket.
    // The guard turns excessive depth into an error before the recursion can exhaust the stack.
    NestingGuard guard(c.state());
    if (guard.too_deep()) return NestingGuard::error(c);
    if (c.eof()) return c.error("expected type");
    if (c.at_punct('&')) return parse_ref(c, arena);
    if (c.at_punct('*')) return parse_ptr(c, arena);
    if (c.at_group(Delim::Bracket)) return parse_bracketed(c, arena);
    if (c.at_group(Delim::Paren)) {
        QV_TRY(Type * t, parse_parens(c, arena));
        if (t->kind != TypeKind::Paren || !allow_plus || !c.at_punct('+') || c.at_punct("+=")) return t;
        // `(Trait) + Send`: a trait object whose first bound is parenthesised.
        Type *in = static_cast<ParenType *>(t)->inner;
        // Only a plain path in parentheses can become a bound. For `(&T) + A` the parenthesised
        // type is returned as it is, with the `+` unread.
        if (in->kind != TypeKind::Path || static_cast<PathType *>(in)->qself) return t;
        auto *obj = make_type<TraitObjectType>(arena, TypeKind::TraitObject);
        Bound *b = arena.make<Bound>();
        // The parentheses move from the ParenType to the bound, so that printing gives `(A) +
        // Send` again.
        b->has_parens = true;
        b->parens = static_cast<ParenType *>(t)->parens;
        b->path = static_cast<PathType *>(in)->path;
        obj->bounds.items.push(arena, Pair<Bound *>{b});
        QV_CHECK(parse_more_bounds(c, arena, obj->bounds, true));
        return obj;
    }
    if (c.at_punct('!') && !c.at_punct("!=")) {
        auto *t = make_type<NeverType>(arena, TypeKind::Never);
        t->bang = c.next();
        return t;
    }
    if (c.at_keyword("_")) {
        auto *t = make_type<InferType>(arena, TypeKind::Infer);
        t->underscore = c.next();
        return t;
    }
    if (c.at_keyword("fn") || c.at_keyword("unsafe") || c.at_keyword("extern")) return parse_fn_ptr(c, arena, nullptr);
    if (c.at_keyword("for")) {
        // `for<...>` may introduce a function pointer or a trait bound, so it is read on a fork.
        // For `for<'a> fn(&'a T)` the cursor jumps to the fork and the lifetimes are passed on.
        // For `for<'a> Fn(&'a T)` the cursor stays at `for`, because parse_bound reads the
        // lifetimes itself and stores them in the bound.
        Cursor fork = c;
        QV_TRY(BoundLifetimes * lts, parse_bound_lifetimes(fork, arena));
        if (fork.at_keyword("fn") || fork.at_keyword("unsafe") || fork.at_keyword("extern")) {
            c = fork;
            return parse_fn_ptr(c, arena, lts);
        }
        auto *t = make_type<TraitObjectType>(arena, TypeKind::TraitObject);
        return parse_trait_object(c, arena, allow_plus, t);
    }
    if (c.at_keyword("impl")) {
        auto *t = make_type<ImplTraitType>(arena, TypeKind::ImplTrait);
        t->impl_kw = c.next();
        return parse_trait_object(c, arena, allow_plus, t);
    }
    if (at_dyn(c)) {
        auto *t = make_type<TraitObjectType>(arena, TypeKind::TraitObject);
        t->has_dyn = true;
        t->dyn_kw = c.next();
        return parse_trait_object(c, arena, allow_plus, t);
    }
    // `?` and a lifetime can only begin a bound, so a type starting with either is a trait object
    // without `dyn`.
    if (c.at_punct('?') || at_lifetime(c)) {
        auto *t = make_type<TraitObjectType>(arena, TypeKind::TraitObject);
        return parse_trait_object(c, arena, allow_plus, t);
    }
    if (at_path_start(c)) return parse_path_type(c, arena, allow_plus);
    return c.error("expected type");
}

// Writes the parts in the order parse_fn_ptr read them, each optional one behind its flag.
void print_fn_ptr(const FnPtrType &t, Printer &out) {
    if (t.lifetimes) print_bound_lifetimes(*t.lifetimes, out);
    if (t.has_unsafe) out.copy(t.unsafe_kw);
    if (t.has_extern) out.copy(t.extern_kw);
    if (t.has_abi) out.copy(t.abi);
    out.copy(t.fn_kw);
    out.group(t.parens, [&] {
        for (const auto &p : t.params) {
            const FnPtrParam &param = p.value;
            print_attributes(param.attrs, out);
            if (param.has_name) {
                out.copy(param.name);
                print_punct(param.colon, out);
            }
            // This test must come before `ty` is used, since a variadic parameter has a null type.
            if (param.variadic) {
                print_punct(param.dots, out);
            } else {
                print_type(*param.ty, out);
            }
            if (p.has_sep) print_punct(p.sep, out);
        }
    });
    if (t.has_output) {
        print_punct(t.arrow, out);
        print_type(*t.output, out);
    }
}

} // namespace

Result<Type *> parse_type(Cursor &c, Arena &arena) { return parse_type_impl(c, arena, true); }

// The limit holds for the top level only: types in brackets or parentheses go through parse_type
// again, so `&(A + B)` takes both bounds.
Result<Type *> parse_type_no_bounds(Cursor &c, Arena &arena) { return parse_type_impl(c, arena, false); }

// Looks at both the `!` and the group before taking either, so on false the cursor and `out` are
// unchanged and the caller can go on with the path as a type. A group without visible delimiters
// does not count as macro input.
bool parse_macro_tail(Cursor &c, Path *path, MacroCall &out) {
    if (!c.at_punct('!') || c.at_punct("!=")) return false;
    TokenIndex group;
    if (!c.peek_nth(1, group) || !c.tokens().is_group(group) || c.tokens().is_none_group(group)) return false;
    out.path = path;
    out.bang = c.next();
    out.group = c.next();
    return true;
}

void print_macro_call(const MacroCall &mac, Printer &out) {
    print_path(*mac.path, out);
    print_punct(mac.bang, out);
    const Tokens &t = out.tokens();
    // The macro's input is never parsed, so its tokens are copied unchanged, from the one after
    // the group's own token up to the end of the group.
    out.group(mac.group, [&] { out.tokens_as_is(mac.group + 1, t.after(mac.group)); });
}

// Each case relies on the kind set by make_type for its cast. Delimiters come from the stored
// group token, and the callback passed to `out.group` prints only what stands between them.
void print_type(const Type &ty, Printer &out) {
    switch (ty.kind) {
    case TypeKind::Path: {
        const auto &t = static_cast<const PathType &>(ty);
        print_qpath(t.qself, *t.path, out);
        return;
    }
    case TypeKind::Ref: {
        const auto &t = static_cast<const RefType &>(ty);
        print_punct(t.amp, out);
        if (t.has_lifetime) print_lifetime(t.lifetime, out);
        if (t.has_mut) out.copy(t.mut_kw);
        print_type(*t.elem, out);
        return;
    }
    case TypeKind::Ptr: {
        const auto &t = static_cast<const PtrType &>(ty);
        print_punct(t.star, out);
        out.copy(t.const_or_mut);
        print_type(*t.elem, out);
        return;
    }
    case TypeKind::Slice: {
        const auto &t = static_cast<const SliceType &>(ty);
        out.group(t.brackets, [&] { print_type(*t.elem, out); });
        return;
    }
    case TypeKind::Array: {
        const auto &t = static_cast<const ArrayType &>(ty);
        out.group(t.brackets, [&] {
            print_type(*t.elem, out);
            print_punct(t.semi, out);
            print_expr(*t.len, out);
        });
        return;
    }
    case TypeKind::Tuple: {
        const auto &t = static_cast<const TupleType &>(ty);
        out.group(t.parens, [&] {
            for (const auto &p : t.elems) {
                print_type(*p.value, out);
                if (p.has_sep) print_punct(p.sep, out);
            }
        });
        return;
    }
    case TypeKind::Paren: {
        const auto &t = static_cast<const ParenType &>(ty);
        // Parentheses have a node of their own because they can carry meaning: without them `&(dyn
        // A + B)` would be printed as `&dyn A + B`.
        out.group(t.parens, [&] { print_type(*t.inner, out); });
        return;
    }
    case TypeKind::Never: print_punct(static_cast<const NeverType &>(ty).bang, out); return;
    case TypeKind::Infer: out.copy(static_cast<const InferType &>(ty).underscore); return;
    case TypeKind::FnPtr: print_fn_ptr(static_cast<const FnPtrType &>(ty), out); return;
    case TypeKind::ImplTrait: {
        const auto &t = static_cast<const ImplTraitType &>(ty);
        out.copy(t.impl_kw);
        print_bounds(t.bounds, out);
        return;
    }
    case TypeKind::TraitObject: {
        const auto &t = static_cast<const TraitObjectType &>(ty);
        if (t.has_dyn) out.copy(t.dyn_kw);
        print_bounds(t.bounds, out);
        return;
    }
    case TypeKind::Macro: print_macro_call(static_cast<const MacroType &>(ty).mac, out); return;
    }
}

} // namespace qv::syntax
