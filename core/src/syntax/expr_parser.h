// The expression parser's pieces shared by the files of the expression
// grammar: operators and atoms (expr.cpp), control flow and blocks
// (expr_control.cpp), closures and struct literals (expr_closure.cpp).
#pragma once

#include <cstdint>

#include "expr.h"

namespace qv::syntax::detail {

// Binding strength of infix operators, loosest first.
enum class Prec : std::uint8_t { Assign = 1, Range, Or, And, Compare, BitOr, BitXor, BitAnd, Shift, Sum, Product, Cast };

// Whether an operand may start here; decides whether `..`, `break` and
// `return` have one.
bool can_begin_expr(const Cursor &c, bool no_struct);

template <class T>
T *make(Arena &arena, ExprKind kind) {
    T *e = arena.make<T>();
    e->kind = kind;
    return e;
}

struct Parser {
    Cursor &c;
    Arena &arena;

    Result<Expr *> expr(bool no_struct);
    Result<Expr *> with_prec(bool no_struct, Prec min);
    Result<Expr *> range(Expr *lo, bool no_struct);
    Result<Expr *> binary_rest(Expr *lhs, bool no_struct, Prec min);
    Result<Expr *> unary(bool no_struct);
    Result<Expr *> reference(bool no_struct);
    Result<Expr *> postfix(Expr *e);
    // After `.`: `.await`, a method call, a named field or a tuple index.
    Result<Expr *> dot(Expr *base);
    // Comma-separated expressions filling the group `group`.
    Status list(TokenIndex group, ExprList &out);
    Result<Expr *> atom(bool no_struct);
    // An expression that fills the none-delimited group at the position,
    // kept in its group; null when there is none or it holds something else,
    // which is then read through.
    Expr *none_group();
    Result<Expr *> paren();
    Result<Expr *> array();
    Result<Expr *> block_expr(Label label);
    // A loop or a block after its label, if any.
    Result<Expr *> labeled(Label label);
    Result<Expr *> if_expr();
    Result<Expr *> match_expr();
    Status arm(Arm &arm);
    Result<Expr *> let_expr(bool no_struct);
    Result<Expr *> jump(bool no_struct);
    Result<Expr *> closure(bool no_struct);
    Status closure_params(Punctuated<ClosureParam> &out);
    Result<Expr *> path_expr(bool no_struct);
    Result<Expr *> struct_expr(QSelf *qself, Path *path);
    Status field_value(FieldValue &f);
    // A statement's or arm's expression: one that starts block-like ends
    // there, unless a method call, field or `?` continues it.
    Result<Expr *> stmt_expr();
};

// Printing of the kinds that the other files parse.
void print_control_expr(const Expr &expr, Printer &out);
void print_closure_expr(const ClosureExpr &e, Printer &out);
void print_struct_expr(const StructExpr &e, Printer &out);

} // namespace qv::syntax::detail
