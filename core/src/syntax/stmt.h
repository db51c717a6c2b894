// Statements.
#pragma once

#include "../arena.h"
#include "../cursor.h"
#include "../printer.h"
#include "attr.h"
#include "block.h"
#include "pat.h"
#include "ty.h"

namespace qv::syntax {

struct Expr;
struct Item;

enum class StmtKind : std::uint8_t {
    Empty, // a lone `;`
    Let,
    Item,
    Expr,  // with or without its `;`
    Macro, // `m!(...);`, `m![...];`, `m! {...}`
};

struct Stmt {
    StmtKind kind;
    Attributes attrs;
};

struct EmptyStmt : Stmt {
    TokenIndex semi;
};

struct LetStmt : Stmt {
    TokenIndex let_kw;
    Pat *pat;
    bool has_ty;
    TokenIndex colon;
    Type *ty;
    bool has_init;
    TokenIndex eq;
    Expr *init;
    bool has_else;
    TokenIndex else_kw;
    Block else_block;
    TokenIndex semi;
};

struct ItemStmt : Stmt {
    Item *item; // carries the attributes itself
};

struct ExprStmt : Stmt {
    Expr *expr;
    bool has_semi;
    TokenIndex semi;
};

struct MacroStmt : Stmt {
    MacroCall mac;
    bool has_semi;
    TokenIndex semi;
};

// One statement that is not a lone `;`. One that needs a `;` may go without
// only when nothing follows it (the block's value); otherwise "unexpected
// token, expected `;`" at the next token.
Result<Stmt *> parse_stmt(Cursor &c, Arena &arena);

void print_stmt(const Stmt &stmt, Printer &out);

} // namespace qv::syntax
