// Items that hold other items: traits, impls, extern blocks and modules.
#include "../ident.h"
#include "item_parser.h"

namespace qv::syntax::detail {

namespace {

// Items in braces after their inner attributes.
Status parse_item_list(Cursor &c, Arena &arena, ItemList &out) {
    // The group is entered with a cursor of its own, so the caller's `c` already stands after the
    // braces while the items are read. Inner attributes have to come first: the loop below reads
    // only outer ones, each set belonging to the item that follows it.
    QV_TRY(out.braces, c.expect_group(Delim::Brace, "expected curly braces"));
    Cursor inner = c.enter(out.braces);
    QV_CHECK(parse_inner_attributes(inner, arena, out.inner_attrs));
    while (!inner.eof()) {
        // A fresh set for each round, so that one item's attributes can't carry over to the next.
        // If attributes end the braces with no item after them, parse_item is still called, with
        // nothing left to read.
        Attributes item_attrs;
        QV_CHECK(parse_outer_attributes(inner, arena, item_attrs));
        QV_TRY(Item * item, parse_item(inner, arena, item_attrs));
        out.items.push(arena, item);
    }
    return ok();
}

// The inner attributes go inside the braces and ahead of the items, the order in which
// parse_item_list read them.
void print_item_list(const ItemList &list, Printer &out) {
    out.group(list.braces, [&] {
        print_attributes(list.inner_attrs, out);
        for (const Item *item : list.items) print_item(*item, out);
    });
}

} // namespace

// Works strictly left to right through `unsafe auto trait Name<..>: Bounds where .. { .. }`. Both
// leading keywords are optional, but `unsafe` is tried first, so `auto unsafe trait` fails at the
// expected `trait`.
Result<Item *> parse_trait_item(Cursor &c, Arena &arena, const Attributes &attrs, const Visibility &vis) {
    auto *item = make<TraitItem>(arena, ItemKind::Trait, attrs, vis);
    item->unsafe_kw.present = c.eat_keyword("unsafe", item->unsafe_kw.tok);
    item->auto_kw.present = c.eat_keyword("auto", item->auto_kw.tok);
    QV_TRY(item->trait_kw, c.expect_keyword("trait"));
    QV_TRY(item->name, parse_ident(c));
    QV_TRY(item->generics, parse_generics(c, arena));
    if (at_single_colon(c)) {
        item->has_colon = true;
        item->colon = c.next();
        QV_CHECK(parse_bounds(c, arena, item->supertraits, true));
    }
    // The where clause is stored within the generics although it is written after the supertraits,
    // so print_trait has to print the two parts of the generics separately.
    QV_CHECK(parse_where_clause(c, arena, item->generics));
    QV_CHECK(parse_item_list(c, arena, item->body));
    return item;
}

// The caller must have seen that this is an impl: after an optional `unsafe`, the next token is
// taken as `impl` without a check.
Result<Item *> parse_impl_item(Cursor &c, Arena &arena, const Attributes &attrs, const Visibility &vis) {
    auto *item = make<ImplItem>(arena, ItemKind::Impl, attrs, vis);
    item->unsafe_kw.present = c.eat_keyword("unsafe", item->unsafe_kw.tok);
    item->impl_kw = c.next();
    if (c.at_punct('<')) {
        QV_TRY(item->generics, parse_generics(c, arena));
    }
    item->const_kw.present = c.eat_keyword("const", item->const_kw.tok);
    if (c.at_punct('!')) {
        item->bang.present = true;
        item->bang.tok = c.next();
    }
    // Whether this type is the trait or the implementing type is known only once `for` is seen or
    // not. In `impl Tr for S`, `Tr` is read first and moves to trait_ty, then `S` becomes self_ty;
    // in `impl S`, `S` goes straight to self_ty and trait_ty stays null.
    QV_TRY(Type * first, parse_type(c, arena));
    if (c.eat_keyword("for", item->for_kw)) {
        item->trait_ty = first;
        QV_TRY(item->self_ty, parse_type(c, arena));
    } else {
        item->self_ty = first;
    }
    QV_CHECK(parse_where_clause(c, arena, item->generics));
    QV_CHECK(parse_item_list(c, arena, item->body));
    return item;
}

Result<Item *> parse_mod_item(Cursor &c, Arena &arena, const Attributes &attrs, const Visibility &vis) {
    auto *item = make<ModItem>(arena, ItemKind::Mod, attrs, vis);
    item->unsafe_kw.present = c.eat_keyword("unsafe", item->unsafe_kw.tok);
    item->mod_kw = c.next();
    QV_TRY(item->name, parse_ident(c));
    // `mod a;` returns here before has_body is set, and print_mod relies on that flag to choose
    // between the semicolon and the braces.
    if (c.at_punct(';')) {
        item->semi = c.next();
        return item;
    }
    item->has_body = true;
    QV_CHECK(parse_item_list(c, arena, item->body));
    return item;
}

Result<Item *> parse_foreign_mod(Cursor &c, Arena &arena, const Attributes &attrs, const Visibility &vis) {
    auto *item = make<ForeignModItem>(arena, ItemKind::ForeignMod, attrs, vis);
    item->unsafe_kw.present = c.eat_keyword("unsafe", item->unsafe_kw.tok);
    item->extern_kw = c.next();
    // The ABI string is optional: `extern { .. }` leaves abi absent, and print_opt then prints
    // nothing for it.
    if (c.at_literal()) {
        item->abi.present = true;
        item->abi.tok = c.next();
    }
    QV_CHECK(parse_item_list(c, arena, item->body));
    return item;
}

void print_trait(const TraitItem &item, Printer &out) {
    print_opt(item.unsafe_kw, out);
    print_opt(item.auto_kw, out);
    out.copy(item.trait_kw);
    out.copy(item.name);
    print_generics_params(item.generics, out);
    // Goes by the flag and not by the bounds, because the colon is a token of its own that has to
    // be copied back.
    if (item.has_colon) {
        out.copy(item.colon);
        print_bounds(item.supertraits, out);
    }
    print_where_clause(item.generics.where_clause, out);
    print_item_list(item.body, out);
}

void print_impl(const ImplItem &item, Printer &out) {
    print_opt(item.unsafe_kw, out);
    out.copy(item.impl_kw);
    print_generics_params(item.generics, out);
    print_opt(item.const_kw, out);
    print_opt(item.bang, out);
    // for_kw holds a token only when a trait type was parsed, so both are printed under the same
    // test.
    if (item.trait_ty != nullptr) {
        print_type(*item.trait_ty, out);
        out.copy(item.for_kw);
    }
    print_type(*item.self_ty, out);
    print_where_clause(item.generics.where_clause, out);
    print_item_list(item.body, out);
}

void print_mod(const ModItem &item, Printer &out) {
    print_opt(item.unsafe_kw, out);
    out.copy(item.mod_kw);
    out.copy(item.name);
    if (item.has_body) print_item_list(item.body, out);
    else out.copy(item.semi);
}

void print_foreign_mod(const ForeignModItem &item, Printer &out) {
    print_opt(item.unsafe_kw, out);
    out.copy(item.extern_kw);
    print_opt(item.abi, out);
    print_item_list(item.body, out);
}

} // namespace qv::syntax::detail
