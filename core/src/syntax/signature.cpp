/*
 * Reads and prints function signatures, from the qualifiers to the where clause. parse_signature
 * fills one Signature in source order, and parse_params calls parse_param until the parentheses
 * are used up or a variadic ends the list. A parameter is tried as a variadic, a receiver, a bare
 * type and finally a pattern with a type. Uncertain attempts run on a copy of the cursor, but
 * copies share one ParseState, which at_anonymous_param has to put back itself. Printing follows
 * the same order as parsing.
 */
#include "signature.h"

#include "../ident.h"

namespace qv::syntax {

namespace {

// The order is fixed. In `async const fn` the `const` is left unread, and parse_signature then
// fails where it expects `fn`.
void take_qualifiers(Cursor &c, Signature &sig, const SignatureContext &context) {
    sig.has_const = c.eat_keyword("const", sig.const_kw);
    sig.has_async = c.eat_keyword("async", sig.async_kw);
    sig.has_unsafe = c.eat_keyword("unsafe", sig.unsafe_kw);
    // `safe` is read only where the context allows it and `unsafe` was absent, so the two are not
    // both taken.
    if (!sig.has_unsafe && context.allow_safe) sig.has_safe = c.eat_keyword("safe", sig.safe_kw);
    sig.has_extern = c.eat_keyword("extern", sig.extern_kw);
    // The ABI string is optional: `extern fn` is accepted as well as `extern "C" fn`.
    if (sig.has_extern && !c.eof() && c.tokens().is_string_literal(c.peek())) {
        sig.has_abi = true;
        sig.abi = c.next();
    }
}

// `&`? lifetime? `mut`? `self` (`:` Type)? — the type only without `&`.
Result<Receiver> parse_receiver(Cursor &c, Arena &arena) {
    Receiver r;
    if (c.at_punct('&')) {
        r.has_ref = true;
        r.amp = c.next();
        if ((r.has_lifetime = at_lifetime(c))) {
            QV_TRY(r.lifetime, parse_lifetime(c));
        }
    }
    r.has_mut = c.eat_keyword("mut", r.mut_kw);
    // `mut x: u8` and `&x: &u8` end here. take_receiver drops the error, and the parameter is read
    // as a pattern instead.
    if (!c.at_keyword("self")) return c.error("expected `self`");
    r.self_kw = c.next();
    // `self::Name` is a path, not a receiver. This comes before the test for `:`, which would
    // match the first half of `::`.
    if (c.at_punct("::")) return c.error("expected receiver");
    if (!r.has_ref && c.at_punct(':')) {
        r.has_type = true;
        r.colon = c.next();
        QV_TRY(r.ty, parse_type(c, arena));
    }
    return r;
}

// After `...`: nothing, or the comma that belongs to it.
Status finish_variadic(Cursor &c, Variadic &v) {
    // The cursor covers only the inside of the parentheses, so its end means that the `...` came
    // last.
    if (c.eof()) return ok();
    QV_TRY(PunctTok comma, c.expect_punct(","));
    v.has_comma = true;
    v.comma = comma.at;
    return ok();
}

// Recognises `Vec<u8>` from two tokens, in every context, since a pattern does not put `<`
// straight after a name. `a::Vec<u8>` does not match, as its second token is `:`.
bool at_bare_type(const Cursor &c) {
    const Tokens &t = c.tokens();
    TokenIndex second;
    if (!c.at_ident()) return false;
    TokenIndex first = c.peek();
    if (!t.is_raw(first) && is_reserved_word(t.text(first))) return false;
    return c.peek_nth(1, second) && t.is_punct(second, '<');
}

// A 2015 trait method's parameter written as a type alone.
bool at_anonymous_param(const Cursor &c, Arena &arena) {
    // A pattern like `[a, b]` reads as a type up to its comma: what the
    // attempt leaves unread in a group is no error of the real parse.
    ParseState &state = c.state();
    // The fork shares this state with `c`, so the three fields are saved here and restored whether
    // or not the type parses.
    const bool had_unread = state.has_unread;
    const TokenIndex unread = state.unread;
    const Delim unread_delim = state.unread_delim;
    Cursor fork = c;
    auto ty = parse_type(fork, arena);
    state.has_unread = had_unread;
    state.unread = unread;
    state.unread_delim = unread_delim;
    // For `x: u8` the type `x` parses but `:` follows, so it is a pattern. For `u8,` the comma
    // confirms a bare type, which parse_param then parses again from the unmoved cursor.
    return ty.ok() && (fork.eof() || fork.at_punct(','));
}

// Runs before the new receiver is pushed, so it must find `inputs` empty. The loop only picks the
// message: `(self, self)` reports a second receiver, `(x: u8, self)` an unexpected one.
Status check_receiver(const Signature &sig, const Receiver &r, const Tokens &t) {
    for (const auto &p : sig.inputs) {
        if (p.value.kind == FnArgKind::Receiver) return ParseError("unexpected second method receiver", t.span(r.self_kw));
    }
    if (!sig.inputs.empty()) return ParseError("unexpected method receiver", t.span(r.self_kw));
    return ok();
}

// A receiver if one is next. Only `&`, `mut` or `self` start one; other
// parameters skip the attempt and the error it would build.
bool take_receiver(Cursor &c, Arena &arena, Receiver &out) {
    if (!c.at_punct('&') && !c.at_keyword("mut") && !c.at_keyword("self")) return false;
    Cursor fork = c;
    Result<Receiver> receiver = parse_receiver(fork, arena);
    if (!receiver.ok()) return false;
    // The real cursor moves only on success. After a failure both it and `out` are as they were.
    c = fork;
    out = receiver.value();
    return true;
}

// One parameter; returns true when it was the variadic, which ends the list.
Result<bool> parse_param(Cursor &c, Arena &arena, Signature &sig, const SignatureContext &context) {
    FnArg arg;
    // Attributes are read first because they may stand before any form of parameter; a variadic
    // gets its own copy below.
    QV_CHECK(parse_outer_attributes(c, arena, arg.attrs));
    Variadic &v = sig.variadic;
    if (c.eat_punct("...", v.dots)) {
        sig.has_variadic = true;
        v.attrs = arg.attrs;
        QV_CHECK(finish_variadic(c, v));
        return true;
    }
    if (take_receiver(c, arena, arg.receiver)) {
        QV_CHECK(check_receiver(sig, arg.receiver, c.tokens()));
        arg.kind = FnArgKind::Receiver;
    } else if (at_bare_type(c) || (context.allow_anonymous && at_anonymous_param(c, arena))) {
        // A bare type has neither pattern nor colon in the source, so both made-up tokens borrow
        // the span of the type's first token.
        const Span at = c.tokens().span(c.peek());
        auto *wild = arena.make<WildPat>();
        // Pat has no constructor that sets `kind`, so it has to match the node type made here.
        wild->kind = PatKind::Wild;
        wild->made_up = true;
        wild->span = at;
        arg.pat = wild;
        arg.made_up_colon = true;
        arg.colon_span = at;
        QV_TRY(arg.ty, parse_type(c, arena));
    } else {
        QV_TRY(arg.pat, parse_pat_no_top_alt(c, arena));
        QV_TRY(PunctTok colon, c.expect_punct(":"));
        arg.colon = colon.at;
        // The named form, `args: ...`. Pattern and colon move into the variadic and nothing is
        // pushed to `inputs`, so print_variadic has to print them.
        if (c.eat_punct("...", v.dots)) {
            sig.has_variadic = true;
            v.attrs = arg.attrs;
            v.pat = arg.pat;
            v.colon = arg.colon;
            QV_CHECK(finish_variadic(c, v));
            return true;
        }
        QV_TRY(arg.ty, parse_type(c, arena));
    }
    Pair<FnArg> p{arg};
    // Another parameter needs a comma before it: `(a: u8 b: u8)` fails here.
    if (!c.eof()) {
        QV_TRY(PunctTok comma, c.expect_punct(","));
        p.has_sep = true;
        p.sep = comma.at;
    }
    sig.inputs.push(arena, p);
    return false;
}

Status parse_params(Cursor &c, Arena &arena, Signature &sig, const SignatureContext &context) {
    QV_TRY(sig.params, c.expect_group(Delim::Paren, "expected parentheses"));
    Cursor inner = c.enter(sig.params);
    while (!inner.eof()) {
        QV_TRY(bool variadic, parse_param(inner, arena, sig, context));
        // Whatever follows a variadic and its comma is not parsed, and is still unread in `inner`
        // when `leave` is called.
        if (variadic) break;
    }
    c.leave(inner, Delim::Paren);
    return ok();
}

void print_receiver(const Receiver &r, Printer &out) {
    if (r.has_ref) print_punct(r.amp, out);
    if (r.has_lifetime) print_lifetime(r.lifetime, out);
    if (r.has_mut) out.copy(r.mut_kw);
    out.copy(r.self_kw);
    if (r.has_type) {
        print_punct(r.colon, out);
        print_type(*r.ty, out);
    }
}

void print_arg(const FnArg &arg, Printer &out) {
    print_attributes(arg.attrs, out);
    if (arg.kind == FnArgKind::Receiver) return print_receiver(arg.receiver, out);
    print_pat(*arg.pat, out);
    // A made-up colon has no token to print from, so it is built from its character and saved
    // span: `u8` comes out as `_: u8`.
    if (arg.made_up_colon) {
        out.punct(':', false, arg.colon_span);
    } else {
        print_punct(arg.colon, out);
    }
    print_type(*arg.ty, out);
}

void print_variadic(const Variadic &v, Printer &out) {
    print_attributes(v.attrs, out);
    // A null pattern means a plain `...`, which has no colon to print either.
    if (v.pat) {
        print_pat(*v.pat, out);
        print_punct(v.colon, out);
    }
    print_punct(v.dots, out);
    if (v.has_comma) print_punct(v.comma, out);
}

} // namespace

Result<Signature> parse_signature(Cursor &c, Arena &arena, const SignatureContext &context) {
    Signature sig;
    take_qualifiers(c, sig, context);
    QV_TRY(sig.fn_kw, c.expect_keyword("fn"));
    QV_TRY(sig.name, parse_ident(c));
    QV_TRY(sig.generics, parse_generics(c, arena));
    QV_CHECK(parse_params(c, arena, sig, context));
    if ((sig.has_output = c.eat_punct("->", sig.arrow))) {
        QV_TRY(sig.output, parse_type(c, arena));
    }
    // The where clause comes after the return type but is stored in the same generics as the
    // `<...>` list, so parse_generics must have run before it.
    QV_CHECK(parse_where_clause(c, arena, sig.generics));
    return sig;
}

void print_signature(const Signature &sig, Printer &out) {
    if (sig.has_const) out.copy(sig.const_kw);
    if (sig.has_async) out.copy(sig.async_kw);
    if (sig.has_unsafe) out.copy(sig.unsafe_kw);
    if (sig.has_safe) out.copy(sig.safe_kw);
    if (sig.has_extern) out.copy(sig.extern_kw);
    if (sig.has_abi) out.copy(sig.abi);
    out.copy(sig.fn_kw);
    out.copy(sig.name);
    // Prints only the `<...>` list; the where clause has to wait until after the return type.
    print_generics_params(sig.generics, out);
    out.group(sig.params, [&] {
        for (const auto &p : sig.inputs) {
            print_arg(p.value, out);
            if (p.has_sep) print_punct(p.sep, out);
        }
        // The variadic is kept outside `inputs` and printed last. The comma before it belongs to
        // the last ordinary parameter.
        if (sig.has_variadic) print_variadic(sig.variadic, out);
    });
    if (sig.has_output) {
        print_punct(sig.arrow, out);
        print_type(*sig.output, out);
    }
    print_where_clause(sig.generics.where_clause, out);
}

} // namespace qv::syntax
