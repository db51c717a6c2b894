#include "expr.h"

#include <array>
#include <string_view>

namespace qv::syntax {

namespace {

// Binding strength of binary operators, loosest first.
enum class Prec : std::uint8_t { Assign = 1, Or, And, Compare, BitOr, BitXor, BitAnd, Shift, Sum, Product };

struct BinOp {
    std::string_view text;
    Prec prec;
};

// Longest spellings first so that `<<=` is not read as `<<` or `<`.
constexpr std::array<BinOp, 28> kBinOps = {{
    {"<<=", Prec::Assign}, {">>=", Prec::Assign}, {"+=", Prec::Assign},  {"-=", Prec::Assign},
    {"*=", Prec::Assign},  {"/=", Prec::Assign},  {"%=", Prec::Assign},  {"^=", Prec::Assign},
    {"&=", Prec::Assign},  {"|=", Prec::Assign},  {"||", Prec::Or},      {"&&", Prec::And},
    {"==", Prec::Compare}, {"!=", Prec::Compare}, {"<=", Prec::Compare}, {">=", Prec::Compare},
    {"<<", Prec::Shift},   {">>", Prec::Shift},   {"=", Prec::Assign},   {"<", Prec::Compare},
    {">", Prec::Compare},  {"|", Prec::BitOr},    {"^", Prec::BitXor},   {"&", Prec::BitAnd},
    {"+", Prec::Sum},      {"-", Prec::Sum},      {"*", Prec::Product},  {"/", Prec::Product},
}};

const BinOp *peek_binop(const Cursor &c) {
    if (c.at_punct('%')) {
        static constexpr BinOp kRem{"%", Prec::Product};
        return &kRem;
    }
    for (const BinOp &op : kBinOps) {
        if (c.at_punct(op.text)) return &op;
    }
    return nullptr;
}

Result<Expr *> parse_binary(Cursor &c, Arena &arena, Prec min);

Result<Expr *> parse_path(Cursor &c, Arena &arena) {
    auto *e = arena.make<PathExpr>();
    e->kind = ExprKind::Path;
    e->begin = c.peek();
    PunctTok sep;
    c.eat_punct("::", sep);
    for (;;) {
        if (!c.at_ident()) return c.error("expected identifier");
        c.bump();
        if (!c.eat_punct("::", sep)) break;
    }
    e->end = c.position();
    return e;
}

Result<Expr *> parse_atom(Cursor &c, Arena &arena) {
    if (c.at_literal() || c.at_keyword("true") || c.at_keyword("false")) {
        auto *e = arena.make<LitExpr>();
        e->kind = ExprKind::Lit;
        e->tok = c.next();
        return e;
    }
    if (c.at_group(Delim::Paren)) {
        auto *e = arena.make<ParenExpr>();
        e->kind = ExprKind::Paren;
        e->parens = c.next();
        Cursor inner = c.enter(e->parens);
        QV_TRY(e->inner, parse_expr(inner, arena));
        c.leave(inner, Delim::Paren);
        return e;
    }
    if (c.at_group(Delim::Brace)) {
        auto *e = arena.make<BlockExpr>();
        e->kind = ExprKind::Block;
        TokenIndex braces = c.next();
        Cursor inner = c.enter(braces);
        QV_TRY(e->block, parse_block_contents(inner, braces, arena));
        c.leave(inner, Delim::Brace);
        return e;
    }
    if (c.at_ident() || c.at_punct("::")) return parse_path(c, arena);
    return c.error("expected an expression");
}

Result<Expr *> parse_unary(Cursor &c, Arena &arena) {
    NestingGuard guard(c.state());
    if (guard.too_deep()) return NestingGuard::error(c);
    if (c.at_punct('-') || c.at_punct('!') || c.at_punct('*')) {
        auto *e = arena.make<UnaryExpr>();
        e->kind = ExprKind::Unary;
        e->op = c.next();
        QV_TRY(e->operand, parse_unary(c, arena));
        return e;
    }
    return parse_atom(c, arena);
}

Result<Expr *> parse_binary(Cursor &c, Arena &arena, Prec min) {
    QV_TRY(Expr *lhs, parse_unary(c, arena));
    for (;;) {
        const BinOp *op = peek_binop(c);
        if (op == nullptr || op->prec < min) return lhs;
        auto *e = arena.make<BinaryExpr>();
        e->kind = ExprKind::Binary;
        e->lhs = lhs;
        c.eat_punct(op->text, e->op);
        // Assignment groups to the right, everything else to the left.
        Prec next = op->prec == Prec::Assign ? op->prec : static_cast<Prec>(static_cast<int>(op->prec) + 1);
        QV_TRY(e->rhs, parse_binary(c, arena, next));
        lhs = e;
    }
}

} // namespace

Result<Expr *> parse_expr(Cursor &c, Arena &arena) { return parse_binary(c, arena, Prec::Assign); }

void print_expr(const Expr &expr, Printer &out) {
    switch (expr.kind) {
    case ExprKind::Lit: out.copy(static_cast<const LitExpr &>(expr).tok); return;
    case ExprKind::Path: {
        const auto &e = static_cast<const PathExpr &>(expr);
        out.tokens_as_is(e.begin, e.end);
        return;
    }
    case ExprKind::Block: {
        const auto &e = static_cast<const BlockExpr &>(expr);
        out.group(e.block.braces, [&] { print_stmts(e.block, out); });
        return;
    }
    case ExprKind::Unary: {
        const auto &e = static_cast<const UnaryExpr &>(expr);
        out.copy(e.op);
        print_expr(*e.operand, out);
        return;
    }
    case ExprKind::Binary: {
        const auto &e = static_cast<const BinaryExpr &>(expr);
        print_expr(*e.lhs, out);
        out.punct(e.op);
        print_expr(*e.rhs, out);
        return;
    }
    case ExprKind::Paren: {
        const auto &e = static_cast<const ParenExpr &>(expr);
        out.group(e.parens, [&] { print_expr(*e.inner, out); });
        return;
    }
    }
}

} // namespace qv::syntax
