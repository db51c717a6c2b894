// A block: braces around statements.
#pragma once

#include "../arena.h"
#include "../cursor.h"
#include "../printer.h"
#include "signature.h"

namespace qv::syntax {

struct Block {
    TokenIndex braces = 0;
    TokenRun stmts;
};

// The statements of a block whose content `inner` reads, up to its end.
Result<Block> parse_block_contents(Cursor &inner, TokenIndex braces, Arena &arena);

void print_stmts(const Block &block, Printer &out);

} // namespace qv::syntax
