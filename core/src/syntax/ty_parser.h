// The bound grammar's pieces that types share (ty.cpp, ty_bounds.cpp).
#pragma once

#include "ty.h"

namespace qv::syntax::detail {

bool at_bound_start(const Cursor &c);
Result<Bound *> parse_bound(Cursor &c, Arena &arena);
// The rest of a trait object or `impl` whose first bound is already in
// `bounds`: more `+ Bound` when `plus` allows them.
Status parse_more_bounds(Cursor &c, Arena &arena, Bounds &bounds, bool plus);

} // namespace qv::syntax::detail
