// Expressions of control flow: blocks, loops, `if`, `match`, `let` and jumps.
#include "expr_parser.h"

namespace qv::syntax::detail {

// Builds nodes for blocks, loops, conditionals, matches, `let` and jumps, and prints them back in
// the order of their tokens. Most parsers here take their first token with next() and do not test
// it, so the caller must already have recognised the keyword. Conditions, scrutinees and iterators
// are read with struct literals turned off, which leaves the following brace for the body. Nodes
// are printed through print_control_expr(), which trusts the kind to tell the node's type.
Result<Expr *> Parser::block_expr(Label label) {
    auto *e = make<BlockExpr>(arena, ExprKind::Block);
    e->label = label;
    // With no brace next, the token is taken as a keyword whatever it is. `async move {}` sets
    // is_async and has_move, and `unsafe {}` sets has_kw with is_async false.
    if (!c.at_group(Delim::Brace)) {
        e->has_kw = true;
        e->kw = c.next();
        e->is_async = c.tokens().is_keyword(e->kw, "async");
        e->has_move = c.eat_keyword("move", e->move_kw);
    }
    QV_TRY(e->block, parse_block(c, arena));
    return e;
}

// A loop or a block after its label, if any.
Result<Expr *> Parser::labeled(Label label) {
    if (c.at_keyword("loop")) {
        auto *e = make<LoopExpr>(arena, ExprKind::Loop);
        e->label = label;
        e->loop_kw = c.next();
        QV_TRY(e->body, parse_block(c, arena));
        return e;
    }
    if (c.at_keyword("while")) {
        auto *e = make<WhileExpr>(arena, ExprKind::While);
        e->label = label;
        e->while_kw = c.next();
        // In `while x {}` the argument true keeps `x {}` from being read as a struct literal,
        // which would swallow the loop's body.
        QV_TRY(e->cond, expr(true));
        QV_TRY(e->body, parse_block(c, arena));
        return e;
    }
    if (c.at_keyword("for")) {
        auto *e = make<ForExpr>(arena, ExprKind::For);
        e->label = label;
        e->for_kw = c.next();
        QV_TRY(e->pat, parse_pat(c, arena));
        QV_TRY(e->in_kw, c.expect_keyword("in"));
        QV_TRY(e->iter, expr(true));
        QV_TRY(e->body, parse_block(c, arena));
        return e;
    }
    // Just a bare block is accepted after the loops, so `'a: unsafe {}` ends in the error below.
    if (c.at_group(Delim::Brace)) return block_expr(label);
    return c.error("expected `loop`, `while`, `for` or a block after a label");
}

// `else if` recurses straight into this method, so a long chain nests one call per link. The guard
// bounds that depth, and each link becomes the else_branch of the one before it.
Result<Expr *> Parser::if_expr() {
    NestingGuard guard(c.state());
    if (guard.too_deep()) return NestingGuard::error(c);
    auto *e = make<IfExpr>(arena, ExprKind::If);
    e->if_kw = c.next();
    QV_TRY(e->cond, expr(true));
    QV_TRY(e->then_block, parse_block(c, arena));
    if (!c.eat_keyword("else", e->else_kw)) return e;
    e->has_else = true;
    if (c.at_keyword("if")) {
        QV_TRY(e->else_branch, if_expr());
    } else {
        // Without this check block_expr() would take a stray token after `else` as the block's
        // keyword.
        if (!c.at_group(Delim::Brace)) return c.error("expected curly braces");
        QV_TRY(e->else_branch, block_expr(Label{}));
    }
    return e;
}

Result<Expr *> Parser::match_expr() {
    auto *e = make<MatchExpr>(arena, ExprKind::Match);
    e->match_kw = c.next();
    QV_TRY(e->scrutinee, expr(true));
    QV_TRY(e->braces, c.expect_group(Delim::Brace, "expected curly braces"));
    Cursor inner = c.enter(e->braces);
    // Inner attributes must be read before the first arm, as arm() looks for outer attributes
    // alone.
    QV_CHECK(parse_inner_attributes(inner, arena, e->inner_attrs));
    Parser p{inner, arena};
    while (!inner.eof()) {
        Arm arm;
        QV_CHECK(p.arm(arm));
        e->arms.push(arena, arm);
    }
    return e;
}

Status Parser::arm(Arm &arm) {
    QV_CHECK(parse_outer_attributes(c, arena, arm.attrs));
    QV_TRY(arm.pat, parse_pat(c, arena));
    if (c.eat_keyword("if", arm.if_kw)) {
        arm.has_guard = true;
        // A guard is followed by `=>` and not by a brace, so struct literals can be allowed in it.
        QV_TRY(arm.guard, expr(false));
    }
    QV_TRY(arm.arrow, c.expect_punct("=>"));
    QV_TRY(arm.body, stmt_expr());
    // `A => {} B => 1` passes because the first body is block-like, and the last arm may end with
    // the group. `A => 1 B => 2` reaches expect_punct() with no comma there, which gives the
    // error.
    if (c.at_punct(',')) {
        arm.has_comma = true;
        arm.comma = c.next();
    } else if (!c.eof() && !is_block_like(*arm.body)) {
        QV_CHECK(c.expect_punct(","));
    }
    return ok();
}

// The caller's no_struct is passed on, so in `if let Some(x) = y {}` the brace stays with the
// `if`.
Result<Expr *> Parser::let_expr(bool no_struct) {
    auto *e = make<LetExpr>(arena, ExprKind::Let);
    e->let_kw = c.next();
    QV_TRY(e->pat, parse_pat(c, arena));
    QV_TRY(PunctTok eq, c.expect_punct("="));
    e->eq = eq.at;
    // The scrutinee binds tighter than `&&`, which chains conditions.
    QV_TRY(e->scrutinee, with_prec(no_struct, Prec::Compare));
    return e;
}

Result<Expr *> Parser::jump(bool no_struct) {
    // The node starts as Break and the keyword changes the kind where needed. That works because
    // the three jumps share one node type.
    auto *e = make<JumpExpr>(arena, ExprKind::Break);
    e->kw = c.next();
    const Tokens &t = c.tokens();
    if (t.is_keyword(e->kw, "continue")) e->kind = ExprKind::Continue;
    if (t.is_keyword(e->kw, "return")) e->kind = ExprKind::Return;
    // After `return` a lifetime is left for the value, which may be a labelled loop. In `break 'a
    // 5` the label is taken first and 5 becomes the value.
    if (e->kind != ExprKind::Return && at_lifetime(c)) {
        e->has_label = true;
        QV_TRY(e->label, parse_lifetime(c));
    }
    if (e->kind != ExprKind::Continue && can_begin_expr(c, no_struct)) {
        QV_TRY(e->value, expr(no_struct));
    }
    return e;
}

namespace {

// An absent label prints nothing, so callers pass theirs without testing it.
void print_label(const Label &label, Printer &out) {
    if (!label.present) return;
    print_lifetime(label.lifetime, out);
    out.copy(label.colon);
}

void print_arm(const Arm &arm, Printer &out) {
    print_attributes(arm.attrs, out);
    print_pat(*arm.pat, out);
    if (arm.has_guard) {
        out.copy(arm.if_kw);
        print_expr(*arm.guard, out);
    }
    out.punct(arm.arrow);
    print_expr(*arm.body, out);
    if (arm.has_comma) out.copy(arm.comma);
}

void print_jump(const JumpExpr &e, Printer &out) {
    out.copy(e.kw);
    if (e.has_label) print_lifetime(e.label, out);
    // The value has no flag of its own; a null pointer means that none was written.
    if (e.value != nullptr) print_expr(*e.value, out);
}

} // namespace

// Each cast relies on the parser having made the node type that goes with the kind. A kind not
// listed here prints nothing.
void print_control_expr(const Expr &expr, Printer &out) {
    switch (expr.kind) {
    case ExprKind::Block: {
        const auto &e = static_cast<const BlockExpr &>(expr);
        print_label(e.label, out);
        if (e.has_kw) out.copy(e.kw);
        if (e.has_move) out.copy(e.move_kw);
        print_block(e.block, out);
        return;
    }
    case ExprKind::If: {
        const auto &e = static_cast<const IfExpr &>(expr);
        out.copy(e.if_kw);
        print_expr(*e.cond, out);
        print_block(e.then_block, out);
        if (!e.has_else) return;
        out.copy(e.else_kw);
        // The branch is either a block or another `if`, so it goes through print_expr() to be
        // dispatched by its kind.
        print_expr(*e.else_branch, out);
        return;
    }
    case ExprKind::Match: {
        const auto &e = static_cast<const MatchExpr &>(expr);
        out.copy(e.match_kw);
        print_expr(*e.scrutinee, out);
        out.group(e.braces, [&] {
            // These have to come first inside the braces, where match_expr() read them.
            print_attributes(e.inner_attrs, out);
            for (const Arm &arm : e.arms) print_arm(arm, out);
        });
        return;
    }
    case ExprKind::Loop: {
        const auto &e = static_cast<const LoopExpr &>(expr);
        print_label(e.label, out);
        out.copy(e.loop_kw);
        print_block(e.body, out);
        return;
    }
    case ExprKind::While: {
        const auto &e = static_cast<const WhileExpr &>(expr);
        print_label(e.label, out);
        out.copy(e.while_kw);
        print_expr(*e.cond, out);
        print_block(e.body, out);
        return;
    }
    case ExprKind::For: {
        const auto &e = static_cast<const ForExpr &>(expr);
        print_label(e.label, out);
        out.copy(e.for_kw);
        print_pat(*e.pat, out);
        out.copy(e.in_kw);
        print_expr(*e.iter, out);
        print_block(e.body, out);
        return;
    }
    case ExprKind::Let: {
        const auto &e = static_cast<const LetExpr &>(expr);
        out.copy(e.let_kw);
        print_pat(*e.pat, out);
        out.copy(e.eq);
        print_expr(*e.scrutinee, out);
        return;
    }
    case ExprKind::Break:
    case ExprKind::Continue:
    case ExprKind::Return: print_jump(static_cast<const JumpExpr &>(expr), out); return;
    default: return;
    }
}

} // namespace qv::syntax::detail
