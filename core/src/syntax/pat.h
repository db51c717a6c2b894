// Patterns.
#pragma once

#include "../arena.h"
#include "../cursor.h"
#include "../printer.h"
#include "attr.h"
#include "path.h"
#include "ty.h"

namespace qv::syntax {

enum class PatKind {
    Ident,
    Wild,
    Rest,
    Lit,
    Range,
    Ref,
    Tuple,
    Slice,
    Struct,
    TupleStruct,
    Path,
    Or,
    Paren,
    Macro,
};

struct Pat {
    PatKind kind;
};

// `ref`? `mut`? name (`@` subpattern)?
struct IdentPat : Pat {
    bool has_ref;
    TokenIndex ref_kw;
    bool has_mut;
    TokenIndex mut_kw;
    TokenIndex ident;
    bool has_sub;
    TokenIndex at;
    Pat *sub;
};

// `_`; a made-up one (a parameter written as a bare type) has no token and
// carries the span it was given.
struct WildPat : Pat {
    bool made_up;
    TokenIndex underscore;
    Span span;
};

struct RestPat : Pat {
    PunctTok dots;
};

// A literal, `true`/`false`, or `-` and a numeric literal.
struct LitPat : Pat {
    bool has_minus;
    TokenIndex minus;
    TokenIndex lit;
};

// A range bound: a literal pattern or a (qualified) path.
struct RangeBound {
    bool is_path = false;
    LitPat *lit = nullptr;
    QSelf *qself = nullptr;
    Path *path = nullptr;
};

// `a..=b`, `a...b`, `a..b`, `a..`, `..=b`.
struct RangePat : Pat {
    bool has_lo;
    RangeBound lo;
    PunctTok op;
    bool has_hi;
    RangeBound hi;
};

struct RefPat : Pat {
    TokenIndex amp;
    bool has_mut;
    TokenIndex mut_kw;
    Pat *inner;
};

struct TuplePat : Pat {
    TokenIndex parens;
    Punctuated<Pat *> elems;
};

struct SlicePat : Pat {
    TokenIndex brackets;
    Punctuated<Pat *> elems;
};

// One field of a struct pattern: `name: pat`, `0: pat`, or the shorthand
// `ref mut name` (then `pat` holds the identifier pattern and no colon).
struct FieldPat {
    Attributes attrs;
    bool has_colon = false;
    TokenIndex member = 0;
    TokenIndex colon = 0;
    Pat *pat = nullptr;
};

struct StructPat : Pat {
    QSelf *qself;
    Path *path;
    TokenIndex braces;
    Punctuated<FieldPat> fields;
    bool has_rest;
    Attributes rest_attrs;
    PunctTok rest;
};

struct TupleStructPat : Pat {
    QSelf *qself;
    Path *path;
    TokenIndex parens;
    Punctuated<Pat *> elems;
};

struct PathPat : Pat {
    QSelf *qself;
    Path *path;
};

// `|`? a | b | c
struct OrPat : Pat {
    bool has_leading;
    TokenIndex leading;
    Punctuated<Pat *> cases;
};

struct ParenPat : Pat {
    TokenIndex parens;
    Pat *inner;
};

struct MacroPat : Pat {
    MacroCall mac;
};

// A pattern where alternatives may stand at the top (`let`, `match` arms,
// closure parameters inside their own grammar).
Result<Pat *> parse_pat(Cursor &c, Arena &arena);

// A pattern without top-level `|`, as function parameters take it.
Result<Pat *> parse_pat_no_top_alt(Cursor &c, Arena &arena);

void print_pat(const Pat &pat, Printer &out);

} // namespace qv::syntax
