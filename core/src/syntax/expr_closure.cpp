// Closures and struct literals.
#include "expr_parser.h"

namespace qv::syntax::detail {

namespace {

// Parses closures and struct literals into arena nodes that keep the indices of their tokens, and
// prints them back by copying those tokens in source order. closure() reads its own bars and
// leaves what lies between them to closure_params(), which stops at the closing bar without taking
// it. struct_expr() enters the brace group with a second cursor and gives a nested Parser a
// reference to it, so that field_value() and the loop move the same position. A has_ flag must be
// set together with its token, since the printers go by the flags.
bool at_single_colon(const Cursor &c) { return c.at_punct(':') && !c.at_punct("::"); }

} // namespace

Result<Expr *> Parser::closure(bool no_struct) {
    auto *e = make<ClosureExpr>(arena, ExprKind::Closure);
    e->has_async = c.eat_keyword("async", e->async_kw);
    e->has_move = c.eat_keyword("move", e->move_kw);
    // `||` arrives as one operator, so `|| 1` sets empty_bars and never touches open_bar or
    // close_bar, which the printer then must not copy.
    if (c.eat_punct("||", e->bars)) {
        e->empty_bars = true;
    } else {
        QV_TRY(PunctTok open, c.expect_punct("|"));
        e->open_bar = open.at;
        QV_CHECK(closure_params(e->params));
        QV_TRY(PunctTok close, c.expect_punct("|"));
        e->close_bar = close.at;
    }
    if (c.eat_punct("->", e->arrow)) {
        e->has_output = true;
        QV_TRY(e->output, parse_type_no_bounds(c, arena));
        // block_expr() takes any token other than a brace group as a leading keyword, so the brace
        // has to be checked before the call.
        if (!c.at_group(Delim::Brace)) return c.error("expected curly braces");
        QV_TRY(e->body, block_expr(Label{}));
        return e;
    }
    QV_TRY(e->body, expr(no_struct));
    return e;
}

Status Parser::closure_params(Punctuated<ClosureParam> &out) {
    // For `|a, b: u8,|` this stores `a` and a typed `b`, each with its comma, and then stops at
    // the bar. An empty list returns at once.
    while (!c.at_punct('|')) {
        Pair<ClosureParam> p;
        QV_CHECK(parse_outer_attributes(c, arena, p.value.attrs));
        // A top-level `|` alternative is not allowed here, because that bar would be the one
        // closing the list.
        QV_TRY(p.value.pat, parse_pat_no_top_alt(c, arena));
        if (at_single_colon(c)) {
            p.value.has_ty = true;
            p.value.colon = c.next();
            QV_TRY(p.value.ty, parse_type(c, arena));
        }
        p.has_sep = c.at_punct(',');
        if (p.has_sep) p.sep = c.next();
        out.push(arena, p);
        if (!p.has_sep) break;
    }
    return ok();
}

// The caller must have seen the brace group, since next() takes it untested.
Result<Expr *> Parser::struct_expr(QSelf *qself, Path *path) {
    auto *e = make<StructExpr>(arena, ExprKind::Struct);
    e->qself = qself;
    e->path = path;
    e->braces = c.next();
    Cursor inner = c.enter(e->braces);
    Parser p{inner, arena};
    while (!inner.eof()) {
        if (inner.at_punct("..")) {
            e->has_rest = true;
            inner.eat_punct("..", e->dots);
            // `S { a: 1, ..d }` stores d as the base, while `S { .. }` sets has_rest and leaves
            // base null. The literal ends here either way, and the cursor is handed to leave()
            // with whatever it has not read.
            if (!inner.eof()) {
                QV_TRY(e->base, p.expr(false));
            }
            c.leave(inner, Delim::Brace);
            return e;
        }
        Pair<FieldValue> f;
        QV_CHECK(p.field_value(f.value));
        if (!inner.eof()) {
            QV_TRY(PunctTok comma, inner.expect_punct(","));
            f.has_sep = true;
            f.sep = comma.at;
        }
        e->fields.push(arena, f);
    }
    return e;
}

Status Parser::field_value(FieldValue &f) {
    QV_CHECK(parse_outer_attributes(c, arena, f.attrs));
    if (!c.at_ident() && !c.at_literal()) return c.error("expected identifier");
    const bool is_name = c.at_ident();
    // A name may stand alone, as in `S { x }`, which leaves has_colon false and value unassigned.
    // A literal such as the `0` in `S { 0: x }` needs its colon.
    f.member = c.next();
    if (at_single_colon(c)) {
        f.has_colon = true;
        f.colon = c.next();
        QV_TRY(f.value, expr(false));
    } else if (!is_name) {
        QV_CHECK(c.expect_punct(":"));
    }
    return ok();
}

void print_closure_expr(const ClosureExpr &e, Printer &out) {
    if (e.has_async) out.copy(e.async_kw);
    if (e.has_move) out.copy(e.move_kw);
    if (e.empty_bars) {
        out.punct(e.bars);
    } else {
        out.copy(e.open_bar);
        for (const auto &p : e.params) {
            print_attributes(p.value.attrs, out);
            print_pat(*p.value.pat, out);
            if (p.value.has_ty) {
                out.copy(p.value.colon);
                print_type(*p.value.ty, out);
            }
            if (p.has_sep) out.copy(p.sep);
        }
        out.copy(e.close_bar);
    }
    if (e.has_output) {
        out.punct(e.arrow);
        print_type(*e.output, out);
    }
    print_expr(*e.body, out);
}

void print_struct_expr(const StructExpr &e, Printer &out) {
    print_qpath(e.qself, *e.path, out);
    out.group(e.braces, [&] {
        for (const auto &f : e.fields) {
            print_attributes(f.value.attrs, out);
            out.copy(f.value.member);
            if (f.value.has_colon) {
                out.copy(f.value.colon);
                print_expr(*f.value.value, out);
            }
            // The comma before `..` belongs to the last field, so nothing has to be inserted
            // between the two.
            if (f.has_sep) out.copy(f.sep);
        }
        if (e.has_rest) {
            out.punct(e.dots);
            if (e.base != nullptr) print_expr(*e.base, out);
        }
    });
}

} // namespace qv::syntax::detail
