// A function's signature: qualifiers, ABI, `fn`, name, generics, parameters,
// return type and where clause.
#pragma once

#include "../arena.h"
#include "../cursor.h"
#include "../printer.h"
#include "attr.h"
#include "generics.h"
#include "pat.h"
#include "path.h"
#include "ty.h"

namespace qv::syntax {

// Input tokens [begin, end), kept as they came.
struct TokenRun {
    TokenIndex begin = 0;
    TokenIndex end = 0;
};

// `self` in any of its forms. Without an explicit type the receiver's type
// is `Self` at the span of `self`, behind `&` when one was written; that type
// is implied and never printed.
struct Receiver {
    bool has_ref = false;
    TokenIndex amp = 0;
    bool has_lifetime = false;
    Lifetime lifetime;
    bool has_mut = false;
    TokenIndex mut_kw = 0;
    TokenIndex self_kw = 0;
    bool has_type = false;
    TokenIndex colon = 0;
    Type *ty = nullptr;
};

enum class FnArgKind { Receiver, Typed };

struct FnArg {
    FnArgKind kind = FnArgKind::Typed;
    Attributes attrs;
    Receiver receiver;
    // Typed: pattern `:` type. A parameter written as a bare type gets a
    // made-up `_` pattern and a `:` at the span of the type's first identifier.
    Pat *pat = nullptr;
    bool made_up_colon = false;
    TokenIndex colon = 0;
    Span colon_span = 0;
    Type *ty = nullptr;
};

struct Variadic {
    Attributes attrs;
    Pat *pat = nullptr; // with its `:` when written
    TokenIndex colon = 0;
    PunctTok dots;
    bool has_comma = false;
    TokenIndex comma = 0;
};

// Qualifiers beyond those of a free function with a body.
struct SignatureContext {
    bool allow_safe = false;       // `safe fn` in an `unsafe extern` block
    bool allow_anonymous = false;  // `fn f(u8);` in a 2015 trait
};

struct Signature {
    bool has_const = false, has_async = false, has_unsafe = false, has_extern = false, has_abi = false;
    TokenIndex const_kw = 0, async_kw = 0, unsafe_kw = 0, extern_kw = 0, abi = 0;
    bool has_safe = false;
    TokenIndex safe_kw = 0;
    TokenIndex fn_kw = 0;
    TokenIndex name = 0;
    Generics generics;       // the where clause included
    TokenIndex params = 0;   // the parenthesis group
    Punctuated<FnArg> inputs;
    bool has_variadic = false;
    Variadic variadic;
    bool has_output = false;
    PunctTok arrow;
    Type *output = nullptr;
};

// Qualifiers through the where clause; stops before the body (or the `;` of
// a declaration without one).
Result<Signature> parse_signature(Cursor &c, Arena &arena, const SignatureContext &context = {});

void print_signature(const Signature &sig, Printer &out);

} // namespace qv::syntax
