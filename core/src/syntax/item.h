// Items as they stand inside function bodies: every kind of the language.
#pragma once

#include "../arena.h"
#include "../cursor.h"
#include "../printer.h"
#include "attr.h"
#include "block.h"
#include "generics.h"
#include "path.h"
#include "signature.h"
#include "ty.h"
#include "vis.h"

namespace qv::syntax {

struct Expr;

enum class ItemKind : std::uint8_t {
    Fn,          // also without a body, in traits and extern blocks
    Struct,
    Enum,
    Union,
    Trait,
    Impl,
    Mod,
    Use,
    ExternCrate,
    ForeignMod,  // `extern "C" { ... }`
    Const,
    Static,
    TypeAlias,
    MacroRules,
    Macro,       // `m! { ... }`, `m!(...);`
};

struct Item {
    ItemKind kind;
    Attributes attrs;
    Visibility vis;
};

// A keyword that may or may not be written.
struct OptKw {
    bool present = false;
    TokenIndex tok = 0;
};

// `;` that ends a declaration, or the brace group of a body.
struct FnItemDecl : Item {
    Signature sig;
    bool has_body;
    Block body;
    TokenIndex semi;
};

struct FieldDef {
    Attributes attrs;
    Visibility vis;
    bool has_name = false; // named fields; tuple fields have none
    TokenIndex name = 0;
    TokenIndex colon = 0;
    Type *ty = nullptr;
};

enum class FieldsKind : std::uint8_t { Unit, Named, Tuple };

struct Fields {
    FieldsKind kind = FieldsKind::Unit;
    TokenIndex group = 0;
    Punctuated<FieldDef> fields;
};

struct StructItem : Item {
    TokenIndex kw; // `struct` or `union`
    TokenIndex name;
    Generics generics;
    Fields fields;
    bool has_semi;
    TokenIndex semi;
};

struct Variant {
    Attributes attrs;
    Visibility vis;
    TokenIndex name = 0;
    Fields fields;
    bool has_discriminant = false;
    TokenIndex eq = 0;
    Expr *discriminant = nullptr;
};

struct EnumItem : Item {
    TokenIndex enum_kw;
    TokenIndex name;
    Generics generics;
    TokenIndex braces;
    Punctuated<Variant> variants;
};

// Items inside braces after their inner attributes: trait, impl, module and
// extern block bodies.
struct ItemList {
    TokenIndex braces = 0;
    Attributes inner_attrs;
    Seq<Item *> items;
};

struct TraitItem : Item {
    OptKw unsafe_kw;
    OptKw auto_kw;
    TokenIndex trait_kw;
    TokenIndex name;
    Generics generics;
    bool has_colon;
    TokenIndex colon;
    Bounds supertraits;
    ItemList body;
};

struct ImplItem : Item {
    OptKw unsafe_kw;
    TokenIndex impl_kw;
    Generics generics;
    OptKw const_kw;
    OptKw bang;
    Type *trait_ty; // null for an inherent impl
    TokenIndex for_kw;
    Type *self_ty;
    ItemList body;
};

struct ModItem : Item {
    OptKw unsafe_kw;
    TokenIndex mod_kw;
    TokenIndex name;
    bool has_body;
    ItemList body;
    TokenIndex semi;
};

enum class UseTreeKind : std::uint8_t { Name, Rename, Glob, Group };

// `a::b::` prefix segments, then the leaf.
struct UseTree {
    UseTreeKind kind = UseTreeKind::Name;
    bool has_leading = false;
    PunctTok leading;                  // `::` before everything
    Seq<TokenIndex> prefix;            // segment identifiers
    Seq<PunctTok> prefix_seps;         // the `::` after each of them
    TokenIndex name = 0;               // Name, Rename
    TokenIndex as_kw = 0;              // Rename
    TokenIndex rename = 0;             // Rename: an identifier or `_`
    TokenIndex star = 0;               // Glob
    TokenIndex braces = 0;             // Group
    Punctuated<UseTree *> trees;       // Group
};

struct UseItem : Item {
    TokenIndex use_kw;
    UseTree *tree;
    TokenIndex semi;
};

struct ExternCrateItem : Item {
    TokenIndex extern_kw;
    TokenIndex crate_kw;
    TokenIndex name;
    bool has_rename;
    TokenIndex as_kw;
    TokenIndex rename;
    TokenIndex semi;
};

struct ForeignModItem : Item {
    OptKw unsafe_kw;
    TokenIndex extern_kw;
    OptKw abi;
    ItemList body;
};

// `const` and `static`, also the declarations of traits and extern blocks
// without a value.
struct ValueItem : Item {
    OptKw safety; // `safe` or `unsafe` in an extern block
    TokenIndex kw;
    OptKw mut_kw;
    TokenIndex name; // an identifier, or `_` for a const
    TokenIndex colon;
    Type *ty;
    bool has_value;
    TokenIndex eq;
    Expr *value;
    TokenIndex semi;
};

struct TypeAliasItem : Item {
    TokenIndex type_kw;
    TokenIndex name;
    Generics generics;
    bool has_colon;
    TokenIndex colon;
    Bounds bounds;
    bool has_value;
    TokenIndex eq;
    Type *value;
    // A where clause may also follow the value.
    WhereClause trailing_where;
    TokenIndex semi;
};

struct MacroRulesItem : Item {
    TokenIndex macro_rules;
    TokenIndex bang;
    TokenIndex name;
    TokenIndex group;
    bool has_semi;
    TokenIndex semi;
};

struct MacroItem : Item {
    MacroCall mac;
    bool has_semi;
    TokenIndex semi;
};

// True when an item (with its visibility) starts at the cursor, after any
// outer attributes.
bool at_item_start(const Cursor &c);

// One item after its outer attributes, which it takes over.
Result<Item *> parse_item(Cursor &c, Arena &arena, Attributes attrs);

void print_item(const Item &item, Printer &out);

} // namespace qv::syntax
