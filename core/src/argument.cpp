/*
 * Reads one identifier from the given token range and fails if anything follows it.
 */
#include "argument.h"

#include "ident.h"

namespace qv {

Result<TokenIndex> parse_argument(ParseState &state, TokenIndex begin, TokenIndex end) {
    Cursor c(state, begin, end, state.call_site);
    QV_TRY(TokenIndex ident, parse_ident(c));
    QV_CHECK(expect_end(c));
    return ident;
}

} // namespace qv
