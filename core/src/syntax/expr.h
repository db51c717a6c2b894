// Expressions.
#pragma once

#include "../arena.h"
#include "../cursor.h"
#include "../printer.h"
#include "block.h"

namespace qv::syntax {

enum class ExprKind : std::uint8_t {
    Lit,    // a literal token, `true` or `false`
    Path,   // `a::b`
    Block,  // `{ ... }`
    Unary,  // `-x`, `!x`, `*x`
    Binary, // `a + b`, also assignments
    Paren,  // `( x )`
};

struct Expr {
    ExprKind kind;
};

struct LitExpr : Expr {
    TokenIndex tok;
};

// Tokens [begin, end) of a path without generic arguments.
struct PathExpr : Expr {
    TokenIndex begin;
    TokenIndex end;
};

struct BlockExpr : Expr {
    Block block;
};

struct UnaryExpr : Expr {
    TokenIndex op;
    Expr *operand;
};

struct BinaryExpr : Expr {
    Expr *lhs;
    PunctTok op;
    Expr *rhs;
};

struct ParenExpr : Expr {
    TokenIndex parens;
    Expr *inner;
};

// One expression, struct literals allowed.
Result<Expr *> parse_expr(Cursor &c, Arena &arena);

void print_expr(const Expr &expr, Printer &out);

} // namespace qv::syntax
