// Plain items: functions, types, uses, consts and statics, macros, and the
// choice between every kind of item.
#include "item.h"

#include "../ident.h"
#include "expr.h"
#include "item_parser.h"

namespace qv::syntax {

using detail::at_single_colon;
using detail::make;
using detail::nth_is_group;
using detail::nth_is_keyword;
using detail::parse_foreign_mod;
using detail::parse_impl_item;
using detail::parse_mod_item;
using detail::parse_trait_item;
using detail::print_foreign_mod;
using detail::print_impl;
using detail::print_mod;
using detail::print_opt;
using detail::print_trait;

namespace {

// Parses items into arena nodes and prints them back from the tokens those nodes keep.
// parse_item() reads the visibility and hands it, with the caller's attributes, to an ItemParser,
// whose item() picks the kind by looking a few tokens ahead and taking none. Contents of groups
// are read through a second cursor, for enums and use trees by a nested ItemParser bound to it.
// at_item_start() answers beforehand whether an item begins here and has its own list of words, so
// a new kind of item may need a change in both places.
bool nth_is_ident(const Cursor &c, unsigned n) {
    TokenIndex tok;
    return c.peek_nth(n, tok) && c.tokens().is_ident(tok);
}

bool nth_is_literal(const Cursor &c, unsigned n) {
    TokenIndex tok;
    return c.peek_nth(n, tok) && c.tokens().is_literal(tok);
}

// Leaves out `==` and `=>`, which also begin with an equals sign.
bool at_single_eq(const Cursor &c) { return c.at_punct('=') && !c.at_punct("==") && !c.at_punct("=>"); }

// `extern "abi"? {` after `n` tokens.
bool at_foreign_block(const Cursor &c, unsigned n) {
    if (!nth_is_keyword(c, n, "extern")) return false;
    // With n = 1, `unsafe extern "C" {` has `extern` at 1, the literal at 2 and the group at 3.
    // Looking for the brace is what separates this from `extern "C" fn`.
    return nth_is_group(c, n + 1, Delim::Brace) || (nth_is_literal(c, n + 1) && nth_is_group(c, n + 2, Delim::Brace));
}

// At the end of a group there is no token to point at, so the error takes the span of the
// enclosing scope.
Result<TokenIndex> expect_semi(Cursor &c) {
    if (c.at_punct(';')) return c.next();
    if (c.eof()) return ParseError(Cursor::expected_text(";"), c.scope_span());
    return ParseError("unexpected token, expected `;`", c.token_span(c.peek()));
}

// An identifier, or `_` where a name may be left out.
Result<TokenIndex> name_or_underscore(Cursor &c) {
    if (c.at_keyword("_")) return c.next();
    return parse_ident(c);
}

// Holds the cursor by reference, so its progress is the caller's progress. attrs and vis go into
// whichever item node is made; nested parsers get empty ones, because variant() and use_tree() do
// not read them.
struct ItemParser {
    Cursor &c;
    Arena &arena;
    Attributes attrs;
    Visibility vis;

    // The order of the tests matters. Words that open several kinds of item, such as `unsafe` and
    // `extern`, are first checked together with what follows them, and whatever remains of them
    // falls to fn_item().
    Result<Item *> item() {
        if (c.at_keyword("use")) return use_item();
        if (c.at_keyword("extern") && nth_is_keyword(c, 1, "crate")) return extern_crate();
        if (at_foreign_block(c, 0) || (c.at_keyword("unsafe") && at_foreign_block(c, 1))) return parse_foreign_mod(c, arena, attrs, vis);
        if (c.at_keyword("unsafe") && nth_is_keyword(c, 1, "impl")) return parse_impl_item(c, arena, attrs, vis);
        if (c.at_keyword("impl")) return parse_impl_item(c, arena, attrs, vis);
        if (c.at_keyword("trait") || c.at_keyword("auto") ||
            (c.at_keyword("unsafe") && (nth_is_keyword(c, 1, "trait") || nth_is_keyword(c, 1, "auto")))) {
            return parse_trait_item(c, arena, attrs, vis);
        }
        if (c.at_keyword("mod") || (c.at_keyword("unsafe") && nth_is_keyword(c, 1, "mod"))) return parse_mod_item(c, arena, attrs, vis);
        if (c.at_keyword("struct") || c.at_keyword("union")) return struct_item();
        if (c.at_keyword("enum")) return enum_item();
        if (c.at_keyword("type")) return type_alias();
        if (c.at_keyword("static") || ((c.at_keyword("safe") || c.at_keyword("unsafe")) && nth_is_keyword(c, 1, "static"))) {
            return value_item();
        }
        // `const N` and `const _` are values, while `const fn`, `const async`, `const unsafe` and
        // `const extern` begin a function and go on to fn_item().
        if (c.at_keyword("const") && !nth_is_keyword(c, 1, "fn") && !nth_is_keyword(c, 1, "async") &&
            !nth_is_keyword(c, 1, "unsafe") && !nth_is_keyword(c, 1, "extern")) {
            return value_item();
        }
        if (c.at_keyword("macro_rules")) {
            TokenIndex bang;
            // Without the `!` the word is no definition, and the tests below decide what it is.
            if (c.peek_nth(1, bang) && c.tokens().is_punct(bang, '!')) return macro_rules();
        }
        if (c.at_keyword("fn") || c.at_keyword("const") || c.at_keyword("async") || c.at_keyword("unsafe") ||
            c.at_keyword("extern") || c.at_keyword("safe")) {
            return fn_item();
        }
        // Must stay last, since at_ident() is true for keywords as well and would take the items
        // above for macro calls.
        if (c.at_ident() || c.at_punct("::")) return macro_item();
        return c.error("expected an item");
    }

    // The body is optional: `fn f();` keeps its semicolon and leaves has_body false, which tells
    // the printer which of the two to write.
    Result<Item *> fn_item() {
        auto *item = make<FnItemDecl>(arena, ItemKind::Fn, attrs, vis);
        SignatureContext context;
        context.allow_safe = true;
        context.allow_anonymous = true;
        QV_TRY(item->sig, parse_signature(c, arena, context));
        if (c.at_punct(';')) {
            item->semi = c.next();
            return item;
        }
        item->has_body = true;
        QV_TRY(item->body, parse_block(c, arena));
        return item;
    }

    // Reads the group at the cursor for structs, unions and enum variants; the caller must have
    // checked its delimiter against the kind. Tuple fields skip the name and colon, so has_name
    // stays false for them.
    Status fields(FieldsKind kind, Fields &out) {
        out.kind = kind;
        out.group = c.next();
        Cursor inner = c.enter(out.group);
        while (!inner.eof()) {
            Pair<FieldDef> f;
            QV_CHECK(parse_outer_attributes(inner, arena, f.value.attrs));
            QV_TRY(f.value.vis, parse_visibility(inner, arena));
            if (kind == FieldsKind::Named) {
                f.value.has_name = true;
                QV_TRY(f.value.name, parse_ident(inner));
                QV_TRY(PunctTok colon, inner.expect_punct(":"));
                f.value.colon = colon.at;
            }
            QV_TRY(f.value.ty, parse_type(inner, arena));
            // A comma is required unless the group has ended. In `(u8, u16)` the first field gets
            // a separator and the second none, and a trailing comma is kept too.
            if (!inner.eof()) {
                QV_TRY(PunctTok comma, inner.expect_punct(","));
                f.has_sep = true;
                f.sep = comma.at;
            }
            out.fields.push(arena, f);
        }
        return ok();
    }

    Result<Item *> struct_item() {
        const bool is_union = c.at_keyword("union");
        auto *item = make<StructItem>(arena, is_union ? ItemKind::Union : ItemKind::Struct, attrs, vis);
        item->kw = c.next();
        QV_TRY(item->name, parse_ident(c));
        QV_TRY(item->generics, parse_generics(c, arena));
        // A tuple struct has its where clause after the fields, as in `struct S<T>(T) where T:
        // Copy;`, so this case must come before the clause is looked for. A union has no tuple
        // form.
        if (!is_union && c.at_group(Delim::Paren)) {
            QV_CHECK(fields(FieldsKind::Tuple, item->fields));
            QV_CHECK(parse_where_clause(c, arena, item->generics));
            item->has_semi = true;
            QV_TRY(item->semi, expect_semi(c));
            return item;
        }
        QV_CHECK(parse_where_clause(c, arena, item->generics));
        if (c.at_group(Delim::Brace)) {
            // The braced form ends here without a semicolon, so has_semi stays false.
            QV_CHECK(fields(FieldsKind::Named, item->fields));
            return item;
        }
        // What is left is a unit struct such as `struct S;`, a form that a union lacks.
        // fields.kind is not assigned on this path and keeps its default.
        if (is_union) return c.error("expected curly braces");
        item->has_semi = true;
        QV_TRY(item->semi, expect_semi(c));
        return item;
    }

    Result<Item *> enum_item() {
        auto *item = make<EnumItem>(arena, ItemKind::Enum, attrs, vis);
        item->enum_kw = c.next();
        QV_TRY(item->name, parse_ident(c));
        QV_TRY(item->generics, parse_generics(c, arena));
        QV_CHECK(parse_where_clause(c, arena, item->generics));
        QV_TRY(item->braces, c.expect_group(Delim::Brace, "expected curly braces"));
        Cursor inner = c.enter(item->braces);
        // p refers to inner, so p.variant() moves the same cursor that the loop tests for its end.
        ItemParser p{inner, arena, {}, {}};
        while (!inner.eof()) {
            Pair<Variant> v;
            QV_CHECK(p.variant(v.value));
            if (!inner.eof()) {
                QV_TRY(PunctTok comma, inner.expect_punct(","));
                v.has_sep = true;
                v.sep = comma.at;
            }
            item->variants.push(arena, v);
        }
        return item;
    }

    // Everything but the name is optional, and fields and a discriminant may appear together, as
    // in `A(u8) = 1`. The comma is left to enum_item(), which knows whether the group has ended.
    Status variant(Variant &v) {
        QV_CHECK(parse_outer_attributes(c, arena, v.attrs));
        QV_TRY(v.vis, parse_visibility(c, arena));
        QV_TRY(v.name, parse_ident(c));
        if (c.at_group(Delim::Brace)) QV_CHECK(fields(FieldsKind::Named, v.fields));
        else if (c.at_group(Delim::Paren)) QV_CHECK(fields(FieldsKind::Tuple, v.fields));
        if (at_single_eq(c)) {
            v.has_discriminant = true;
            v.eq = c.next();
            // The expression ends before the comma that separates the variants, which is still
            // there for the caller to take.
            QV_TRY(v.discriminant, parse_expr(c, arena));
        }
        return ok();
    }

    Result<UseTree *> use_tree() {
        // Brace groups make this method call itself, so the guard is needed to bound the depth of
        // `{{{...}}}`.
        NestingGuard guard(c.state());
        if (guard.too_deep()) return NestingGuard::error(c);
        auto *tree = arena.make<UseTree>();
        tree->has_leading = c.eat_punct("::", tree->leading);
        // Each pass either moves one segment and its `::` into the prefix or finishes the tree.
        // For `a::b as c` the first pass stores `a`, and the second sets the name `b` and the
        // rename `c`.
        for (;;) {
            if (c.at_punct('*')) {
                tree->kind = UseTreeKind::Glob;
                tree->star = c.next();
                return tree;
            }
            if (c.at_group(Delim::Brace)) {
                tree->kind = UseTreeKind::Group;
                tree->braces = c.next();
                Cursor inner = c.enter(tree->braces);
                ItemParser p{inner, arena, {}, {}};
                // In `a::{b, c::d}` the outer tree holds the prefix `a`, and each entry is a tree
                // with a prefix of its own, here none and `c`.
                while (!inner.eof()) {
                    Pair<UseTree *> sub;
                    QV_TRY(sub.value, p.use_tree());
                    if (!inner.eof()) {
                        QV_TRY(PunctTok comma, inner.expect_punct(","));
                        sub.has_sep = true;
                        sub.sep = comma.at;
                    }
                    tree->trees.push(arena, sub);
                }
                return tree;
            }
            if (!c.at_ident()) return c.error("expected identifier");
            const TokenIndex name = c.next();
            PunctTok sep;
            // Whether a segment belongs to the prefix is known only once the token after it has
            // been seen.
            if (c.eat_punct("::", sep)) {
                // The name and its separator are pushed together, because the printer walks both
                // lists with one index.
                tree->prefix.push(arena, name);
                tree->prefix_seps.push(arena, sep);
                continue;
            }
            // A plain name leaves kind at its default; `as` is what turns it into a rename.
            tree->name = name;
            if (c.eat_keyword("as", tree->as_kw)) {
                tree->kind = UseTreeKind::Rename;
                QV_TRY(tree->rename, name_or_underscore(c));
            }
            return tree;
        }
    }

    Result<Item *> use_item() {
        auto *item = make<UseItem>(arena, ItemKind::Use, attrs, vis);
        item->use_kw = c.next();
        QV_TRY(item->tree, use_tree());
        QV_TRY(item->semi, expect_semi(c));
        return item;
    }

    // Both keywords are taken untested, since item() has already looked at the pair.
    Result<Item *> extern_crate() {
        auto *item = make<ExternCrateItem>(arena, ItemKind::ExternCrate, attrs, vis);
        item->extern_kw = c.next();
        item->crate_kw = c.next();
        // `self` is a keyword and not an ordinary name, so it is taken here without parse_ident(),
        // as in `extern crate self as me;`.
        if (c.at_keyword("self")) {
            item->name = c.next();
        } else {
            QV_TRY(item->name, parse_ident(c));
        }
        if (c.eat_keyword("as", item->as_kw)) {
            item->has_rename = true;
            QV_TRY(item->rename, name_or_underscore(c));
        }
        QV_TRY(item->semi, expect_semi(c));
        return item;
    }

    // Serves both `const` and `static`. The node starts as Const and becomes Static once that
    // keyword is seen, which must happen before the keyword is consumed.
    Result<Item *> value_item() {
        auto *item = make<ValueItem>(arena, ItemKind::Const, attrs, vis);
        if (c.at_keyword("safe") || c.at_keyword("unsafe")) {
            item->safety.present = true;
            item->safety.tok = c.next();
        }
        if (c.at_keyword("static")) item->kind = ItemKind::Static;
        item->kw = c.next();
        // `mut` is looked for after `static` alone, and `_` as a name is accepted for `const`
        // alone.
        if (item->kind == ItemKind::Static) {
            item->mut_kw.present = c.eat_keyword("mut", item->mut_kw.tok);
            QV_TRY(item->name, parse_ident(c));
        } else {
            QV_TRY(item->name, name_or_underscore(c));
        }
        QV_TRY(PunctTok colon, c.expect_punct(":"));
        item->colon = colon.at;
        QV_TRY(item->ty, parse_type(c, arena));
        // The value may be missing, as for a static declared in an `extern` block, so has_value
        // has to be tested before value is used.
        if (at_single_eq(c)) {
            item->has_value = true;
            item->eq = c.next();
            QV_TRY(item->value, parse_expr(c, arena));
        }
        QV_TRY(item->semi, expect_semi(c));
        return item;
    }

    Result<Item *> type_alias() {
        auto *item = make<TypeAliasItem>(arena, ItemKind::TypeAlias, attrs, vis);
        item->type_kw = c.next();
        QV_TRY(item->name, parse_ident(c));
        QV_TRY(item->generics, parse_generics(c, arena));
        // Bounds are read before the where clause, as in an associated type such as `type Item:
        // Clone;`.
        if (at_single_colon(c)) {
            item->has_colon = true;
            item->colon = c.next();
            QV_CHECK(parse_bounds(c, arena, item->bounds, true));
        }
        QV_CHECK(parse_where_clause(c, arena, item->generics));
        if (at_single_eq(c)) {
            item->has_value = true;
            item->eq = c.next();
            QV_TRY(item->value, parse_type(c, arena));
            // A where clause may stand on either side of the `=`. The second goes through a
            // temporary Generics, because parse_where_clause() writes into one and would otherwise
            // overwrite the keyword of the first and mix the predicates of both.
            Generics trailing;
            QV_CHECK(parse_where_clause(c, arena, trailing));
            item->trailing_where = trailing.where_clause;
        }
        QV_TRY(item->semi, expect_semi(c));
        return item;
    }

    Result<Item *> macro_rules() {
        auto *item = make<MacroRulesItem>(arena, ItemKind::MacroRules, attrs, vis);
        // The word and its `!` were checked by item(), so both are taken without a test.
        item->macro_rules = c.next();
        item->bang = c.next();
        QV_TRY(item->name, parse_ident(c));
        if (!c.at_group(Delim::Paren) && !c.at_group(Delim::Bracket) && !c.at_group(Delim::Brace)) {
            return c.error("expected `(`, `[` or `{`");
        }
        // Must be noted before next() steps over the group, as the delimiter decides about the
        // semicolon.
        const bool braces = c.at_group(Delim::Brace);
        item->group = c.next();
        // `macro_rules! m {}` is complete without a semicolon but keeps one that follows directly.
        // With `()` or `[]` the semicolon is required.
        if (braces && !c.at_punct(';')) return item;
        item->has_semi = true;
        QV_TRY(item->semi, expect_semi(c));
        return item;
    }

    Result<Item *> macro_item() {
        auto *item = make<MacroItem>(arena, ItemKind::Macro, attrs, vis);
        // A copy of the starting position: when the path or the macro's tail fails to parse, the
        // error points at the start of the item and not at where reading stopped.
        Cursor start = c;
        Result<Path *> path = parse_path(c, arena, PathStyle::Mod);
        if (!path.ok() || !parse_macro_tail(c, path.value(), item->mac)) return start.error("expected an item");
        // As with macro_rules(), a braced call needs no semicolon, but one that follows is stored
        // and printed again.
        if (c.tokens().is_group(item->mac.group, Delim::Brace) && !c.at_punct(';')) return item;
        item->has_semi = true;
        QV_TRY(item->semi, expect_semi(c));
        return item;
    }
};

void print_fields(const Fields &fields, Printer &out) {
    // A unit struct or a variant without fields has no group, so there is nothing to print and
    // fields.group must not be used.
    if (fields.kind == FieldsKind::Unit) return;
    out.group(fields.group, [&] {
        for (const auto &f : fields.fields) {
            print_attributes(f.value.attrs, out);
            print_visibility(f.value.vis, out);
            if (f.value.has_name) {
                out.copy(f.value.name);
                out.copy(f.value.colon);
            }
            print_type(*f.value.ty, out);
            if (f.has_sep) out.copy(f.sep);
        }
    });
}

void print_use_tree(const UseTree &tree, Printer &out) {
    if (tree.has_leading) out.punct(tree.leading);
    // Relies on the two lists having the same length, as use_tree() fills them in pairs.
    for (std::uint32_t i = 0; i < tree.prefix.size(); ++i) {
        out.copy(tree.prefix[i]);
        out.punct(tree.prefix_seps[i]);
    }
    switch (tree.kind) {
    case UseTreeKind::Name: out.copy(tree.name); return;
    case UseTreeKind::Rename:
        out.copy(tree.name);
        out.copy(tree.as_kw);
        out.copy(tree.rename);
        return;
    case UseTreeKind::Glob: out.copy(tree.star); return;
    case UseTreeKind::Group:
        out.group(tree.braces, [&] {
            for (const auto &sub : tree.trees) {
                // Entries of a group are trees themselves and may hold further groups, so printing
                // recurses as deep as parsing did.
                print_use_tree(*sub.value, out);
                if (sub.has_sep) out.copy(sub.sep);
            }
        });
        return;
    }
}

void print_generics_and_where(const Generics &generics, Printer &out) {
    print_generics_params(generics, out);
    print_where_clause(generics.where_clause, out);
}

void print_struct(const StructItem &item, Printer &out) {
    out.copy(item.kw);
    out.copy(item.name);
    print_generics_params(item.generics, out);
    // The where clause goes after a tuple struct's fields but before a brace group, the same
    // places where struct_item() reads it.
    if (item.fields.kind == FieldsKind::Tuple) {
        print_fields(item.fields, out);
        print_where_clause(item.generics.where_clause, out);
    } else {
        print_where_clause(item.generics.where_clause, out);
        print_fields(item.fields, out);
    }
    if (item.has_semi) out.copy(item.semi);
}

void print_enum(const EnumItem &item, Printer &out) {
    out.copy(item.enum_kw);
    out.copy(item.name);
    print_generics_and_where(item.generics, out);
    out.group(item.braces, [&] {
        for (const auto &v : item.variants) {
            print_attributes(v.value.attrs, out);
            print_visibility(v.value.vis, out);
            out.copy(v.value.name);
            // Called for every variant, since a unit variant prints nothing here.
            print_fields(v.value.fields, out);
            if (v.value.has_discriminant) {
                out.copy(v.value.eq);
                print_expr(*v.value.discriminant, out);
            }
            if (v.has_sep) out.copy(v.sep);
        }
    });
}

void print_value(const ValueItem &item, Printer &out) {
    print_opt(item.safety, out);
    out.copy(item.kw);
    print_opt(item.mut_kw, out);
    out.copy(item.name);
    out.copy(item.colon);
    print_type(*item.ty, out);
    if (item.has_value) {
        out.copy(item.eq);
        print_expr(*item.value, out);
    }
    // The semicolon needs no flag, because value_item() fails when it is missing.
    out.copy(item.semi);
}

void print_type_alias(const TypeAliasItem &item, Printer &out) {
    out.copy(item.type_kw);
    out.copy(item.name);
    print_generics_params(item.generics, out);
    if (item.has_colon) {
        out.copy(item.colon);
        print_bounds(item.bounds, out);
    }
    // The two clauses are printed from separate fields so that each stays on its own side of the
    // `=`. The trailing one can exist only with a value.
    print_where_clause(item.generics.where_clause, out);
    if (item.has_value) {
        out.copy(item.eq);
        print_type(*item.value, out);
        print_where_clause(item.trailing_where, out);
    }
    out.copy(item.semi);
}

} // namespace

bool at_item_start(const Cursor &c) {
    if (!c.at_ident()) return false;
    const Tokens &t = c.tokens();
    // A raw identifier such as `r#fn` is a name and never a keyword, though its text could match a
    // word below.
    if (t.is_raw(c.peek())) return false;
    const std::string_view word = t.text(c.peek());
    if (word == "pub" || word == "fn" || word == "struct" || word == "enum" || word == "trait" || word == "impl" ||
        word == "mod" || word == "use" || word == "static" || word == "type" || word == "extern") {
        return true;
    }
    // `const {}`, `unsafe {}` and `async {}` are blocks; `async move` and
    // `async |x|` closures.
    if (word == "const" || word == "unsafe") return !nth_is_group(c, 1, Delim::Brace);
    // `async unsafe fn` is covered by the second test.
    if (word == "async") return nth_is_keyword(c, 1, "fn") || nth_is_keyword(c, 1, "unsafe");
    if (word == "union") {
        TokenIndex name;
        // `union` is also an ordinary name, so a name must follow it. `union U` begins an item,
        // but `union as u8` does not, as `as` is reserved; `union r#as` does, since a raw name may
        // spell a reserved word.
        return c.peek_nth(1, name) && t.is_ident(name) && (t.is_raw(name) || !is_reserved_word(t.text(name)));
    }
    if (word == "auto") return nth_is_keyword(c, 1, "trait");
    // `safe` is an ordinary name too, and counts as an item's start just before `fn` or `static`.
    if (word == "safe") return nth_is_keyword(c, 1, "fn") || nth_is_keyword(c, 1, "static");
    if (word == "macro_rules") {
        TokenIndex bang;
        // A joint `!` is part of a longer operator, as in `macro_rules != x`, which compares a
        // variable. The name has to follow at position 2.
        return c.peek_nth(1, bang) && t.is_punct(bang, '!') && !t.is_joint(bang) && nth_is_ident(c, 2);
    }
    return false;
}

// The caller has already read the attributes and passes them in; the visibility is read here.
// Items can hold further items, so the guard counts one level for each call.
Result<Item *> parse_item(Cursor &c, Arena &arena, Attributes attrs) {
    NestingGuard guard(c.state());
    if (guard.too_deep()) return NestingGuard::error(c);
    Visibility vis;
    // An empty none-delimited group is what a macro's `$vis` leaves when it matched nothing. It is
    // skipped, and vis keeps its default.
    if (c.at_empty_none_group()) {
        c.skip_group_at_position();
    } else {
        QV_TRY(vis, parse_visibility(c, arena));
    }
    ItemParser p{c, arena, attrs, vis};
    return p.item();
}

// Attributes and visibility are common to the kinds and come first. The casts then depend on kind
// matching the node made in parsing; Struct and Union share one node type, and so do Const and
// Static.
void print_item(const Item &item, Printer &out) {
    print_attributes(item.attrs, out);
    print_visibility(item.vis, out);
    switch (item.kind) {
    case ItemKind::Fn: {
        const auto &f = static_cast<const FnItemDecl &>(item);
        print_signature(f.sig, out);
        // fn_item() stores either a body or a semicolon, so without a body the semicolon is sure
        // to be set.
        if (f.has_body) print_block(f.body, out);
        else out.copy(f.semi);
        return;
    }
    case ItemKind::Struct:
    case ItemKind::Union: print_struct(static_cast<const StructItem &>(item), out); return;
    case ItemKind::Enum: print_enum(static_cast<const EnumItem &>(item), out); return;
    case ItemKind::Trait: print_trait(static_cast<const TraitItem &>(item), out); return;
    case ItemKind::Impl: print_impl(static_cast<const ImplItem &>(item), out); return;
    case ItemKind::Mod: print_mod(static_cast<const ModItem &>(item), out); return;
    case ItemKind::Use: {
        const auto &u = static_cast<const UseItem &>(item);
        out.copy(u.use_kw);
        print_use_tree(*u.tree, out);
        out.copy(u.semi);
        return;
    }
    case ItemKind::ExternCrate: {
        const auto &e = static_cast<const ExternCrateItem &>(item);
        out.copy(e.extern_kw);
        out.copy(e.crate_kw);
        out.copy(e.name);
        if (e.has_rename) {
            out.copy(e.as_kw);
            out.copy(e.rename);
        }
        out.copy(e.semi);
        return;
    }
    case ItemKind::ForeignMod: print_foreign_mod(static_cast<const ForeignModItem &>(item), out); return;
    case ItemKind::Const:
    case ItemKind::Static: print_value(static_cast<const ValueItem &>(item), out); return;
    case ItemKind::TypeAlias: print_type_alias(static_cast<const TypeAliasItem &>(item), out); return;
    case ItemKind::MacroRules: {
        const auto &m = static_cast<const MacroRulesItem &>(item);
        out.copy(m.macro_rules);
        out.copy(m.bang);
        out.copy(m.name);
        // The rules were never parsed, so the whole group is copied token by token, from the group
        // itself up to the token after it.
        out.tokens_as_is(m.group, out.tokens().after(m.group));
        if (m.has_semi) out.copy(m.semi);
        return;
    }
    case ItemKind::Macro: {
        const auto &m = static_cast<const MacroItem &>(item);
        print_macro_call(m.mac, out);
        if (m.has_semi) out.copy(m.semi);
        return;
    }
    }
}

} // namespace qv::syntax
