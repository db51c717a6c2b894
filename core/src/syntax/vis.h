// Visibility: nothing, `pub`, or `pub(...)` with a restriction.
#pragma once

#include "../cursor.h"
#include "../printer.h"

namespace qv::syntax {

struct Visibility {
    bool is_pub = false;
    TokenIndex pub = 0;
    bool restricted = false;
    TokenIndex restriction = 0; // the parenthesis group
};

Result<Visibility> parse_visibility(Cursor &c);

void print_visibility(const Visibility &vis, Printer &out);

} // namespace qv::syntax
