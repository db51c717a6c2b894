// Identifiers, reserved words and the end-of-stream check shared by the
// argument and the item.
#pragma once

#include <string_view>

#include "cursor.h"

namespace qv {

// The 52 words that may not stand as an identifier.
bool is_reserved_word(std::string_view text);

// One identifier that is no reserved word (a raw identifier always passes).
// Where the position starts with a group, failures point at that group's
// opening delimiter, as a search that looked into it would.
Result<TokenIndex> parse_ident(Cursor &c);

// Succeeds when nothing but empty none-delimited groups is left; otherwise
// "unexpected token" at the first left-over token, over the whole of a
// delimited group.
Status expect_end(Cursor &c);

} // namespace qv
