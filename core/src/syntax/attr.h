// Attributes: `#[...]` outer and `#![...]` inner, doc comments included
// (they arrive as `doc = "..."` attributes).
#pragma once

#include "../arena.h"
#include "../cursor.h"
#include "../printer.h"

namespace qv::syntax {

struct Attribute {
    TokenIndex pound;
    bool inner;
    TokenIndex bang;     // inner attributes only
    TokenIndex brackets; // the bracket group
    // The content, kept as the tokens that came.
    TokenIndex content_begin;
    TokenIndex content_end;
};

using Attributes = Seq<Attribute>;

// Outer attributes for as long as `#` is next.
Status parse_outer_attributes(Cursor &c, Arena &arena, Attributes &out);

// Inner attributes for as long as `#` `!` is next.
Status parse_inner_attributes(Cursor &c, Arena &arena, Attributes &out);

void print_attribute(const Attribute &attr, Printer &out);

} // namespace qv::syntax
