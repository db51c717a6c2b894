// Paths, generic arguments and lifetimes, shared by types, patterns and
// expressions.
#pragma once

#include "../arena.h"
#include "../cursor.h"
#include "../printer.h"

namespace qv::syntax {

struct Type;
struct Expr;
struct Bounds;
struct GenericArgs;

// An element and the separator (`,`, `+`, `|`) written after it, if any.
template <class T>
struct Pair {
    T value;
    bool has_sep = false;
    TokenIndex sep = 0;
};

template <class T>
using Punctuated = Seq<Pair<T>>;

// Takes the separator `sep` after `p`'s element when it is next.
template <class T>
void take_sep(Cursor &c, char sep, Pair<T> &p) {
    if (c.at_punct(sep)) {
        p.has_sep = true;
        p.sep = c.next();
    }
}

// Elements read by `parse_one` and separated by commas, up to the `>` that
// closes an angle-bracketed list (left for the caller); a trailing comma is kept.
template <class T, class ParseOne>
Status parse_angle_list(Cursor &c, Arena &arena, Punctuated<T> &out, ParseOne parse_one) {
    while (!c.at_punct('>')) {
        Pair<T> p;
        QV_TRY(p.value, parse_one());
        take_sep(c, ',', p);
        out.push(arena, p);
        if (!p.has_sep) break;
    }
    return ok();
}

// `'a`: the apostrophe and the identifier after it.
struct Lifetime {
    TokenIndex apostrophe = 0;
    TokenIndex ident = 0;
};

bool at_lifetime(const Cursor &c);
Result<Lifetime> parse_lifetime(Cursor &c);
void print_lifetime(const Lifetime &lt, Printer &out);

// One syntax token of punctuation: each character its own token, all but the
// last joint.
void print_punct(const PunctTok &p, Printer &out);
// A one-character punctuation token, printed alone.
void print_punct(TokenIndex p, Printer &out);

struct PathSegment {
    bool has_sep = false; // `::` before this segment (always true after the first)
    PunctTok sep;
    TokenIndex ident = 0; // also `self`, `super`, `crate`, `Self`, `$crate`
    GenericArgs *args = nullptr;
};

struct Path {
    Seq<PathSegment> segments; // the first segment's sep is the leading `::`
};

// `<Type as Trait>` before a path's `::`.
struct QSelf {
    TokenIndex lt = 0;
    Type *ty = nullptr;
    bool has_as = false;
    TokenIndex as_kw = 0;
    Path *trait = nullptr;
    TokenIndex gt = 0;
};

// Where generic arguments may follow a segment.
enum class PathStyle {
    Type, // `Vec<T>`, `Fn(A) -> B`, `Vec::<T>`
    Expr, // only with the turbofish `::<T>`
    Mod,  // none at all (attributes, `pub(in ...)`)
};

enum class GenericArgKind { Lifetime, Type, Const, AssocType, AssocBound };

struct GenericArg {
    GenericArgKind kind = GenericArgKind::Type;
    Lifetime lifetime;   // Lifetime
    Type *type = nullptr; // Type, AssocType
    Expr *expr = nullptr; // Const: a literal, a negative literal or a block
    // AssocType and AssocBound: `Name<args> = Type` or `Name<args>: Bounds`.
    TokenIndex name = 0;
    GenericArgs *name_args = nullptr;
    TokenIndex eq_or_colon = 0;
    Bounds *bounds = nullptr;
};

struct GenericArgs {
    bool parenthesized = false;
    // Angle-bracketed: `::`? `<` args `>`.
    bool has_turbofish = false;
    PunctTok turbofish;
    TokenIndex lt = 0;
    Punctuated<GenericArg> args;
    TokenIndex gt = 0;
    // Parenthesized: `(A, B) -> C`.
    TokenIndex parens = 0;
    Punctuated<Type *> inputs;
    bool has_output = false;
    PunctTok arrow;
    Type *output = nullptr;
};

Result<Path *> parse_path(Cursor &c, Arena &arena, PathStyle style);

// A path that may be qualified (`<T as Trait>::Name`); `qself` is null when
// none was written.
Status parse_qpath(Cursor &c, Arena &arena, PathStyle style, QSelf *&qself, Path *&path);

// True when a path can start at the cursor (an identifier, `::` or `<`).
bool at_path_start(const Cursor &c);

Result<GenericArgs *> parse_angle_args(Cursor &c, Arena &arena);

void print_path(const Path &path, Printer &out);
void print_qpath(const QSelf *qself, const Path &path, Printer &out);
void print_generic_args(const GenericArgs &args, Printer &out);

} // namespace qv::syntax
