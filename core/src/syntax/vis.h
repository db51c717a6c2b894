// Visibility: nothing, `pub`, or `pub(...)` with a restriction.
#pragma once

#include "../arena.h"
#include "../cursor.h"
#include "../printer.h"

namespace qv::syntax {

struct Path;

struct Visibility {
    bool is_pub = false;
    TokenIndex pub = 0;
    bool restricted = false;
    TokenIndex restriction = 0; // the parenthesis group
    // `crate`, `self`, `super`, or `in` followed by `path`
    TokenIndex keyword = 0;
    Path *path = nullptr;
};

// Nothing when `pub` is not next.
Result<Visibility> parse_visibility(Cursor &c, Arena &arena);

void print_visibility(const Visibility &vis, Printer &out);

} // namespace qv::syntax
