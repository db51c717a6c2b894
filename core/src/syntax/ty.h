// Types and trait bounds.
#pragma once

#include "../arena.h"
#include "../cursor.h"
#include "../printer.h"
#include "attr.h"
#include "path.h"

namespace qv::syntax {

struct GenericParam;

// `for<'a, 'b>`.
struct BoundLifetimes {
    TokenIndex for_kw = 0;
    TokenIndex lt = 0;
    Punctuated<GenericParam *> params;
    TokenIndex gt = 0;
};

// A lifetime or a type parameter's name in `use<...>`.
struct UseCapture {
    bool is_lifetime = false;
    Lifetime lifetime;
    TokenIndex ident = 0;
};

enum class BoundKind { Trait, Lifetime, Use };

struct Bound {
    BoundKind kind = BoundKind::Trait;
    // Trait: `(`? `?`? `for<...>`? path `)`?
    bool has_parens = false;
    TokenIndex parens = 0;
    bool has_maybe = false;
    TokenIndex question = 0;
    BoundLifetimes *lifetimes = nullptr;
    Path *path = nullptr;
    // Lifetime
    Lifetime lifetime;
    // Use: `use<'a, T>`
    TokenIndex use_kw = 0;
    TokenIndex lt = 0;
    Punctuated<UseCapture> captured;
    TokenIndex gt = 0;
};

// Bounds joined by `+`; a trailing `+` is kept.
struct Bounds {
    Punctuated<Bound *> items;
};

enum class TypeKind {
    Path,
    Ref,
    Ptr,
    Slice,
    Array,
    Tuple,
    Paren,
    Never,
    Infer,
    FnPtr,
    ImplTrait,
    TraitObject,
    Macro,
};

struct Type {
    TypeKind kind;
};

struct PathType : Type {
    QSelf *qself;
    Path *path;
};

struct RefType : Type {
    TokenIndex amp;
    bool has_lifetime;
    Lifetime lifetime;
    bool has_mut;
    TokenIndex mut_kw;
    Type *elem;
};

struct PtrType : Type {
    TokenIndex star;
    TokenIndex const_or_mut;
    Type *elem;
};

struct SliceType : Type {
    TokenIndex brackets;
    Type *elem;
};

struct ArrayType : Type {
    TokenIndex brackets;
    Type *elem;
    TokenIndex semi;
    Expr *len;
};

// `()` and `(A,)` and `(A, B)`.
struct TupleType : Type {
    TokenIndex parens;
    Punctuated<Type *> elems;
};

struct ParenType : Type {
    TokenIndex parens;
    Type *inner;
};

struct NeverType : Type {
    TokenIndex bang;
};

struct InferType : Type {
    TokenIndex underscore;
};

struct FnPtrParam {
    Attributes attrs;
    bool has_name = false;
    TokenIndex name = 0; // an identifier or `_`
    TokenIndex colon = 0;
    bool variadic = false;
    PunctTok dots;       // variadic only
    Type *ty = nullptr;  // null for a variadic
};

struct FnPtrType : Type {
    BoundLifetimes *lifetimes;
    bool has_unsafe;
    TokenIndex unsafe_kw;
    bool has_extern;
    TokenIndex extern_kw;
    bool has_abi;
    TokenIndex abi;
    TokenIndex fn_kw;
    TokenIndex parens;
    Punctuated<FnPtrParam> params;
    bool has_output;
    PunctTok arrow;
    Type *output;
};

struct ImplTraitType : Type {
    TokenIndex impl_kw;
    Bounds bounds;
};

// `dyn A + B`, or without `dyn` in the 2015 style.
struct TraitObjectType : Type {
    bool has_dyn;
    TokenIndex dyn_kw;
    Bounds bounds;
};

// A macro invocation: path, `!` and a delimited group kept as it came.
struct MacroCall {
    Path *path = nullptr;
    TokenIndex bang = 0;
    TokenIndex group = 0;
};

struct MacroType : Type {
    MacroCall mac;
};

// A type, with `+` bounds allowed at the top (`impl A + B`, `dyn A + B`).
Result<Type *> parse_type(Cursor &c, Arena &arena);

// A type after `&`, `*const` or `->` of a function pointer, where `+` would
// be ambiguous.
Result<Type *> parse_type_no_bounds(Cursor &c, Arena &arena);

void print_type(const Type &ty, Printer &out);

// Bounds after `:` or `impl`/`dyn`; may be empty when `allow_empty`.
Status parse_bounds(Cursor &c, Arena &arena, Bounds &out, bool allow_empty);
void print_bounds(const Bounds &bounds, Printer &out);

// `for<...>` when `for` is next; null otherwise.
Result<BoundLifetimes *> parse_bound_lifetimes(Cursor &c, Arena &arena);
void print_bound_lifetimes(const BoundLifetimes &lts, Printer &out);

// Takes a macro's `!` and group after its path when they follow.
bool parse_macro_tail(Cursor &c, Path *path, MacroCall &out);
void print_macro_call(const MacroCall &mac, Printer &out);

} // namespace qv::syntax
