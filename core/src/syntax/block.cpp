/*
 * Reads a brace group into a Block and writes it back: parse_block takes the braces and the inner
 * attributes, leaves the rest to parse_block_contents, and print_block emits the same parts in the
 * same order inside the same group.
 */
#include "block.h"

#include "stmt.h"

namespace qv::syntax {

Result<Block> parse_block_contents(Cursor &inner, TokenIndex braces, Arena &arena) {
    NestingGuard guard(inner.state());
    if (guard.too_deep()) return NestingGuard::error(inner);
    Block block;
    block.braces = braces;
    while (!inner.eof()) {
        // A lone `;` becomes an EmptyStmt, so `{ ; a }` keeps that token for printing and this
        // loop never calls parse_stmt with a `;` next.
        if (inner.at_punct(';')) {
            auto *s = arena.make<EmptyStmt>();
            s->kind = StmtKind::Empty;
            s->semi = inner.next();
            block.stmts.push(arena, s);
            continue;
        }
        QV_TRY(Stmt * s, parse_stmt(inner, arena));
        block.stmts.push(arena, s);
    }
    return block;
}

Result<Block> parse_block(Cursor &c, Arena &arena) {
    QV_TRY(TokenIndex braces, c.expect_group(Delim::Brace, "expected curly braces"));
    Cursor inner = c.enter(braces);
    Attributes inner_attrs;
    QV_CHECK(parse_inner_attributes(inner, arena, inner_attrs));
    QV_TRY(Block block, parse_block_contents(inner, braces, arena));
    block.inner_attrs = inner_attrs;
    return block;
}

void print_stmts(const Block &block, Printer &out) {
    for (const Stmt *s : block.stmts) print_stmt(*s, out);
}

void print_block(const Block &block, Printer &out) {
    out.group(block.braces, [&] {
        print_attributes(block.inner_attrs, out);
        print_stmts(block, out);
    });
}

} // namespace qv::syntax
