#include "block.h"

namespace qv::syntax {

Result<Block> parse_block_contents(Cursor &inner, TokenIndex braces, Arena &) {
    Block block;
    block.braces = braces;
    block.stmts = TokenRun{inner.position(), inner.end()};
    while (!inner.eof()) inner.bump();
    return block;
}

void print_stmts(const Block &block, Printer &out) { out.tokens_as_is(block.stmts.begin, block.stmts.end); }

} // namespace qv::syntax
