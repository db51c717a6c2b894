#include "signature.h"

#include "../ident.h"

namespace qv::syntax {

namespace {

bool is_string_literal(const Tokens &t, TokenIndex i) {
    if (!t.is_literal(i)) return false;
    std::string_view s = t.text(i);
    return s.starts_with('"') || s.starts_with("r\"") || s.starts_with("r#");
}

void take_qualifiers(Cursor &c, Signature &sig) {
    sig.has_const = c.eat_keyword("const", sig.const_kw);
    sig.has_async = c.eat_keyword("async", sig.async_kw);
    sig.has_unsafe = c.eat_keyword("unsafe", sig.unsafe_kw);
    sig.has_extern = c.eat_keyword("extern", sig.extern_kw);
    if (sig.has_extern && !c.eof() && is_string_literal(c.tokens(), c.peek())) {
        sig.has_abi = true;
        sig.abi = c.next();
    }
}

// Skips to the end of a run that stops at a top-level `where` keyword or
// brace group; angle brackets nest, an arrow's `>` does not close one.
TokenRun skip_run(Cursor &c, bool stop_at_where) {
    TokenRun run{c.position(), c.position()};
    const Tokens &t = c.tokens();
    int depth = 0;
    bool after_arrow_dash = false;
    while (!c.eof()) {
        TokenIndex i = c.peek();
        if (depth == 0 && (t.is_group(i, Delim::Brace) || (stop_at_where && t.is_keyword(i, "where")))) break;
        if (t.is_punct(i, '<')) ++depth;
        if (t.is_punct(i, '>') && !after_arrow_dash && depth > 0) --depth;
        after_arrow_dash = (t.is_punct(i, '-') || t.is_punct(i, '=')) && t.is_joint(i);
        c.bump();
        run.end = c.position();
    }
    return run;
}

TokenRun angle_run(Cursor &c) {
    TokenRun run{c.position(), c.position()};
    const Tokens &t = c.tokens();
    int depth = 0;
    bool after_arrow_dash = false;
    while (!c.eof()) {
        TokenIndex i = c.peek();
        if (t.is_punct(i, '<')) ++depth;
        bool closes = t.is_punct(i, '>') && !after_arrow_dash;
        after_arrow_dash = t.is_punct(i, '-') && t.is_joint(i);
        c.bump();
        run.end = c.position();
        if (closes && --depth == 0) break;
    }
    return run;
}

} // namespace

Result<Signature> parse_signature(Cursor &c, Arena &) {
    Signature sig;
    take_qualifiers(c, sig);
    QV_TRY(sig.fn_kw, c.expect_keyword("fn"));
    QV_TRY(sig.name, parse_ident(c));
    if (c.at_punct('<')) sig.generics = angle_run(c);
    QV_TRY(sig.params, c.expect_group(Delim::Paren, "expected parentheses"));
    if (c.at_punct("->")) sig.output = skip_run(c, true);
    if (c.at_keyword("where")) sig.where_clause = skip_run(c, false);
    return sig;
}

void print_signature(const Signature &sig, Printer &out) {
    if (sig.has_const) out.copy(sig.const_kw);
    if (sig.has_async) out.copy(sig.async_kw);
    if (sig.has_unsafe) out.copy(sig.unsafe_kw);
    if (sig.has_extern) out.copy(sig.extern_kw);
    if (sig.has_abi) out.copy(sig.abi);
    out.copy(sig.fn_kw);
    out.copy(sig.name);
    out.tokens_as_is(sig.generics.begin, sig.generics.end);
    const Tokens &t = out.tokens();
    out.group(sig.params, [&] { out.tokens_as_is(sig.params + 1, t.after(sig.params)); });
    out.tokens_as_is(sig.output.begin, sig.output.end);
    out.tokens_as_is(sig.where_clause.begin, sig.where_clause.end);
}

} // namespace qv::syntax
