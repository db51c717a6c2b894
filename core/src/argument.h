// The attribute's argument: exactly one identifier that is no reserved word.
#pragma once

#include "cursor.h"

namespace qv {

Result<TokenIndex> parse_argument(ParseState &state, TokenIndex begin, TokenIndex end);

} // namespace qv
