// Finding the `fn` items of whole Rust files, for the tests and tools that
// run over real crate sources.
#pragma once

#include <functional>
#include <vector>

#include "token.h"

namespace qv::testhost {

// Calls `visit` for each `fn name` outside macro bodies and attributes, in
// source order, with the entries at its level up to and including the `fn`
// (its qualifiers and visibility are the ones just before) and the end of
// the group it stands in.
void for_each_fn(const Tokens &t, TokenIndex n,
                 const std::function<void(TokenIndex fn, const std::vector<TokenIndex> &siblings, TokenIndex scope_end)> &visit);

// A word or ABI string that may stand between a function's visibility and
// its `fn`: `const async unsafe safe extern "abi"`.
bool is_fn_qualifier(const Tokens &t, TokenIndex i);

} // namespace qv::testhost
