// A block: braces around statements.
#pragma once

#include "../arena.h"
#include "../cursor.h"
#include "../printer.h"
#include "attr.h"

namespace qv::syntax {

struct Stmt;

struct Block {
    TokenIndex braces = 0;
    // Inner attributes that open a nested block; a function body's own are
    // kept with the function.
    Attributes inner_attrs;
    Seq<Stmt *> stmts;
};

// The statements of a block whose content `inner` reads, up to its end.
Result<Block> parse_block_contents(Cursor &inner, TokenIndex braces, Arena &arena);

// A brace group with its inner attributes and statements; "expected curly
// braces" when none is next.
Result<Block> parse_block(Cursor &c, Arena &arena);

void print_stmts(const Block &block, Printer &out);

// The braces, the inner attributes and the statements.
void print_block(const Block &block, Printer &out);

} // namespace qv::syntax
