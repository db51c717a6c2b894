// The annotated item: exactly one function with a body.
#pragma once

#include "../arena.h"
#include "../cursor.h"
#include "../printer.h"
#include "attr.h"
#include "block.h"
#include "signature.h"
#include "vis.h"

namespace qv::syntax {

struct FnItem {
    // The outer attributes, then the inner ones that open the body.
    Attributes attrs;
    Visibility vis;
    Signature sig;
    Block body;
};

// Parses the item tokens [begin, end) as one function.
Result<FnItem *> parse_function_item(ParseState &state, TokenIndex begin, TokenIndex end, Arena &arena);

void print_outer_attributes(const FnItem &fn, Printer &out);

// The body's braces, holding its inner attributes and then its statements.
void print_body(const FnItem &fn, Printer &out);

} // namespace qv::syntax
