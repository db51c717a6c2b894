// Generic parameters and where clauses.
#pragma once

#include "../arena.h"
#include "../cursor.h"
#include "../printer.h"
#include "attr.h"
#include "path.h"
#include "ty.h"

namespace qv::syntax {

enum class GenericParamKind { Lifetime, Type, Const };

struct GenericParam {
    GenericParamKind kind = GenericParamKind::Type;
    Attributes attrs;
    // Lifetime: `'a: 'b + 'c`
    Lifetime lifetime;
    Punctuated<Lifetime> lifetime_bounds;
    // Type: `T: Bounds = Default`; Const: `const N: Type = Default`
    TokenIndex const_kw = 0;
    TokenIndex ident = 0;
    bool has_colon = false;
    TokenIndex colon = 0;
    Bounds bounds;
    Type *const_ty = nullptr;
    bool has_default = false;
    TokenIndex eq = 0;
    Type *default_type = nullptr;  // also a const default written as a path
    Expr *default_const = nullptr; // a literal, negative literal or block
};

enum class WherePredicateKind { Lifetime, Type };

struct WherePredicate {
    WherePredicateKind kind = WherePredicateKind::Type;
    // Lifetime: `'a: 'b + 'c`
    Lifetime lifetime;
    Punctuated<Lifetime> lifetime_bounds;
    // Type: `for<'a>`? Type `:` Bounds
    BoundLifetimes *lifetimes = nullptr;
    Type *bounded = nullptr;
    Bounds bounds;
    TokenIndex colon = 0;
};

struct WhereClause {
    bool present = false;
    TokenIndex where_kw = 0;
    Punctuated<WherePredicate *> predicates;
};

struct Generics {
    bool has_params = false; // `<` ... `>` written
    TokenIndex lt = 0;
    Punctuated<GenericParam *> params;
    TokenIndex gt = 0;
    WhereClause where_clause;
    Span call_site = 0; // for the comma that printing may insert
};

// `<...>` when `<` is next; empty generics otherwise.
Result<Generics> parse_generics(Cursor &c, Arena &arena);

// `where ...` when `where` is next, stored into `generics`. Stops before a
// brace group, a `;` or `=`.
Status parse_where_clause(Cursor &c, Arena &arena, Generics &generics);

// One generic parameter, as in `for<...>`.
Result<GenericParam *> parse_generic_param(Cursor &c, Arena &arena);

void print_generic_param(const GenericParam &param, Printer &out);

// Lifetimes first, with a comma inserted at the call site after the last one
// when a type or const parameter follows it; nothing for an empty list.
void print_generics_params(const Generics &generics, Printer &out);

// Nothing when there are no predicates.
void print_where_clause(const WhereClause &where, Printer &out);

} // namespace qv::syntax
