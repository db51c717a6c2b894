// A function's signature: qualifiers, ABI, `fn`, name, generics, parameters,
// return type and where clause.
#pragma once

#include "../arena.h"
#include "../cursor.h"
#include "../printer.h"

namespace qv::syntax {

// Input tokens [begin, end), kept as they came.
struct TokenRun {
    TokenIndex begin = 0;
    TokenIndex end = 0;
};

struct Signature {
    bool has_const = false, has_async = false, has_unsafe = false, has_extern = false, has_abi = false;
    TokenIndex const_kw = 0, async_kw = 0, unsafe_kw = 0, extern_kw = 0, abi = 0;
    TokenIndex fn_kw = 0;
    TokenIndex name = 0;
    TokenRun generics;   // `<` ... `>`, empty when none was written
    TokenIndex params = 0; // the parenthesis group
    TokenRun output;     // `->` and the type, empty when none
    TokenRun where_clause;
};

Result<Signature> parse_signature(Cursor &c, Arena &arena);

void print_signature(const Signature &sig, Printer &out);

} // namespace qv::syntax
