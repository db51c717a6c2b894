// Attributes: `#[...]` outer and `#![...]` inner, doc comments included
// (they arrive as `doc = "..."` attributes).
#pragma once

#include "../arena.h"
#include "../cursor.h"
#include "../printer.h"

namespace qv::syntax {

struct Path;
struct Expr;

enum class MetaKind {
    Path,      // `#[test]`
    List,      // `#[derive(Debug)]`: the group's tokens are kept as they came
    NameValue, // `#[doc = "..."]`
};

// The content inside the brackets, or inside `unsafe(...)`.
struct Meta {
    MetaKind kind = MetaKind::Path;
    Path *path = nullptr;
    TokenIndex group = 0; // List
    TokenIndex eq = 0;    // NameValue
    Expr *value = nullptr;
};

struct Attribute {
    TokenIndex pound = 0;
    bool inner = false;
    TokenIndex bang = 0;     // inner attributes only
    TokenIndex brackets = 0; // the bracket group
    // `#[unsafe(no_mangle)]`
    bool is_unsafe = false;
    TokenIndex unsafe_kw = 0;
    TokenIndex unsafe_parens = 0;
    Meta meta;
};

using Attributes = Seq<Attribute>;

// Outer attributes for as long as `#` is next.
Status parse_outer_attributes(Cursor &c, Arena &arena, Attributes &out);

// Inner attributes for as long as `#` `!` is next.
Status parse_inner_attributes(Cursor &c, Arena &arena, Attributes &out);

void print_attribute(const Attribute &attr, Printer &out);
void print_attributes(const Attributes &attrs, Printer &out);

} // namespace qv::syntax
