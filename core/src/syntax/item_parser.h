// The item grammar's pieces shared by its two files: plain items (item.cpp)
// and the items that hold other items, traits, impls, extern blocks and
// modules (item_container.cpp).
#pragma once

#include <string_view>

#include "item.h"

namespace qv::syntax::detail {

inline bool nth_is_keyword(const Cursor &c, unsigned n, std::string_view word) {
    TokenIndex tok;
    return c.peek_nth(n, tok) && c.tokens().is_keyword(tok, word);
}

inline bool nth_is_group(const Cursor &c, unsigned n, Delim d) {
    TokenIndex tok;
    return c.peek_nth(n, tok) && c.tokens().is_group(tok, d);
}

// `:` that is not the start of `::`.
inline bool at_single_colon(const Cursor &c) { return c.at_punct(':') && !c.at_punct("::"); }

template <class T>
T *make(Arena &arena, ItemKind kind, const Attributes &attrs, const Visibility &vis) {
    T *item = arena.make<T>();
    item->kind = kind;
    item->attrs = attrs;
    item->vis = vis;
    return item;
}

inline void print_opt(const OptKw &kw, Printer &out) {
    if (kw.present) out.copy(kw.tok);
}

// After the attributes and the visibility.
Result<Item *> parse_trait_item(Cursor &c, Arena &arena, const Attributes &attrs, const Visibility &vis);
Result<Item *> parse_impl_item(Cursor &c, Arena &arena, const Attributes &attrs, const Visibility &vis);
Result<Item *> parse_mod_item(Cursor &c, Arena &arena, const Attributes &attrs, const Visibility &vis);
Result<Item *> parse_foreign_mod(Cursor &c, Arena &arena, const Attributes &attrs, const Visibility &vis);

void print_trait(const TraitItem &item, Printer &out);
void print_impl(const ImplItem &item, Printer &out);
void print_mod(const ModItem &item, Printer &out);
void print_foreign_mod(const ForeignModItem &item, Printer &out);

} // namespace qv::syntax::detail
