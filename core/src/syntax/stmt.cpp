/*
 * Reads one statement of a block into an arena node and writes such nodes back out. parse_stmt
 * takes the outer attributes first, then chooses by lookahead between `let`, an item, a macro call
 * standing alone and, when none of these fits, an expression. The nodes hold token indices, and
 * the has_ flags say which optional ones were written. print_stmt casts by `kind`, so each parser
 * must set the kind that matches the node it made.
 */
#include "stmt.h"

#include "expr.h"
#include "item.h"

namespace qv::syntax {

namespace {

// A statement's `;`: "unexpected token, expected `;`" at a token that stands
// in its place.
Result<TokenIndex> expect_semi(Cursor &c) {
    if (c.at_punct(';')) return c.next();
    // With no token left to point at, the error takes the span of the enclosing scope.
    if (c.eof()) return ParseError(Cursor::expected_text(";"), c.scope_span());
    return ParseError("unexpected token, expected `;`", c.token_span(c.peek()));
}

Result<Stmt *> parse_let(Cursor &c, Arena &arena, const Attributes &attrs) {
    auto *s = arena.make<LetStmt>();
    s->kind = StmtKind::Let;
    s->attrs = attrs;
    s->let_kw = c.next();
    QV_TRY(s->pat, parse_pat_no_top_alt(c, arena));
    // A `:` test alone would also accept the first half of `::`.
    if (c.at_punct(':') && !c.at_punct("::")) {
        s->has_ty = true;
        s->colon = c.next();
        QV_TRY(s->ty, parse_type(c, arena));
    }
    if (c.at_punct('=') && !c.at_punct("==") && !c.at_punct("=>")) {
        s->has_init = true;
        s->eq = c.next();
        QV_TRY(s->init, parse_expr(c, arena));
        // `else` is looked for only after an initializer, so `let x else {}` fails at the `;`
        // check instead.
        if (c.eat_keyword("else", s->else_kw)) {
            s->has_else = true;
            QV_TRY(s->else_block, parse_block(c, arena));
        }
    }
    QV_TRY(s->semi, expect_semi(c));
    return s;
}

// `path! (...)` that stands as a statement by itself: one in braces, or
// one that a `;` or the end of the block follows. Others start expressions.
bool at_macro_stmt(const Cursor &c, Arena &arena) {
    // A keyword that starts no path fails here, before a fork builds the error.
    if ((!c.at_ident() && !c.at_punct("::")) || !at_path_start(c)) return false;
    // The lookahead runs on a copy, so `c` still stands before the path and parse_macro_stmt reads
    // it again.
    Cursor fork = c;
    Result<Path *> path = parse_path(fork, arena, PathStyle::Mod);
    if (!path.ok() || !fork.at_punct('!') || fork.at_punct("!=")) return false;
    fork.bump();
    if (fork.at_group(Delim::Brace)) return true;
    if (!fork.at_group(Delim::Paren) && !fork.at_group(Delim::Bracket)) return false;
    fork.bump();
    // `m!(a);` and a final `m!(a)` are statements, but `m!(a).len()` has more after the group and
    // must be read as an expression.
    return fork.eof() || fork.at_punct(';');
}

// Call only after at_macro_stmt returned true: the result of parse_macro_tail is not checked here.
Result<Stmt *> parse_macro_stmt(Cursor &c, Arena &arena, const Attributes &attrs) {
    auto *s = arena.make<MacroStmt>();
    s->kind = StmtKind::Macro;
    s->attrs = attrs;
    QV_TRY(Path * path, parse_path(c, arena, PathStyle::Mod));
    parse_macro_tail(c, path, s->mac);
    s->has_semi = c.at_punct(';');
    if (s->has_semi) s->semi = c.next();
    return s;
}

} // namespace

Result<Stmt *> parse_stmt(Cursor &c, Arena &arena) {
    NestingGuard guard(c.state());
    if (guard.too_deep()) return NestingGuard::error(c);
    Attributes attrs;
    QV_CHECK(parse_outer_attributes(c, arena, attrs));
    if (c.at_keyword("let")) return parse_let(c, arena, attrs);
    if (at_item_start(c)) {
        auto *s = arena.make<ItemStmt>();
        s->kind = StmtKind::Item;
        // The attributes go to the item and not to `s`, otherwise print_stmt would print them
        // twice.
        QV_TRY(s->item, parse_item(c, arena, attrs));
        return s;
    }
    if (at_macro_stmt(c, arena)) return parse_macro_stmt(c, arena, attrs);
    auto *s = arena.make<ExprStmt>();
    s->kind = StmtKind::Expr;
    s->attrs = attrs;
    QV_TRY(s->expr, parse_expr_stmt(c, arena));
    if (c.at_punct(';')) {
        s->has_semi = true;
        s->semi = c.next();
    } else if (!c.eof() && !is_block_like(*s->expr)) {
        // The cursor is neither at `;` nor at the end here, so this call always returns the error:
        // `a b` fails at `b`. A block-like expression such as `if x {}` needs no `;` and skips it.
        QV_TRY(s->semi, expect_semi(c));
    }
    return s;
}

void print_stmt(const Stmt &stmt, Printer &out) {
    if (!stmt.attrs.empty()) print_attributes(stmt.attrs, out);
    switch (stmt.kind) {
    case StmtKind::Empty: out.copy(static_cast<const EmptyStmt &>(stmt).semi); return;
    case StmtKind::Let: {
        const auto &s = static_cast<const LetStmt &>(stmt);
        out.copy(s.let_kw);
        print_pat(*s.pat, out);
        if (s.has_ty) {
            out.copy(s.colon);
            print_type(*s.ty, out);
        }
        if (s.has_init) {
            out.copy(s.eq);
            print_expr(*s.init, out);
        }
        if (s.has_else) {
            out.copy(s.else_kw);
            print_block(s.else_block, out);
        }
        out.copy(s.semi);
        return;
    }
    case StmtKind::Item: print_item(*static_cast<const ItemStmt &>(stmt).item, out); return;
    case StmtKind::Expr: {
        const auto &s = static_cast<const ExprStmt &>(stmt);
        print_expr(*s.expr, out);
        if (s.has_semi) out.copy(s.semi);
        return;
    }
    case StmtKind::Macro: {
        const auto &s = static_cast<const MacroStmt &>(stmt);
        print_macro_call(s.mac, out);
        if (s.has_semi) out.copy(s.semi);
        return;
    }
    }
}

} // namespace qv::syntax
