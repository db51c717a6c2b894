// Expressions.
#pragma once

#include "../arena.h"
#include "../cursor.h"
#include "../printer.h"

namespace qv::syntax {

struct Expr;

// One expression, struct literals allowed.
Result<Expr *> parse_expr(Cursor &c, Arena &arena);

void print_expr(const Expr &expr, Printer &out);

} // namespace qv::syntax
