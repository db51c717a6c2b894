// Expressions: operators and precedence, postfix forms, atoms and paths.
#include "expr.h"

#include <string_view>

#include "../ident.h"
#include "expr_parser.h"

namespace qv::syntax {

using detail::make;
using detail::Parser;
using detail::Prec;
using detail::print_closure_expr;
using detail::print_control_expr;
using detail::print_struct_expr;

namespace {

// Gives the floor for the right operand of a left-grouping operator: one level up, so that an
// operator of equal precedence is left to the outer loop. This relies on the values of Prec being
// consecutive and rising with binding strength.
Prec tighter(Prec p) { return static_cast<Prec>(static_cast<std::uint8_t>(p) + 1); }

// `len` counts punctuation characters, each its own token; binary_rest passes it to take_punct, so
// it must match exactly what peek_binop decoded.
struct BinOp {
    std::uint8_t len = 0; // 0: no operator here
    Prec prec = Prec::Assign;
};

// The operator a lone character spells, if any.
BinOp single_char_op(char ch) {
    switch (ch) {
    case '=': return {1, Prec::Assign};
    case '<': case '>': return {1, Prec::Compare};
    case '|': return {1, Prec::BitOr};
    case '^': return {1, Prec::BitXor};
    case '&': return {1, Prec::BitAnd};
    case '+': case '-': return {1, Prec::Sum};
    case '*': case '/': case '%': return {1, Prec::Product};
    default: return {};
    }
}

// The character joined to the punctuation at i, or 0: the longest
// operator wins, so that `<<=` is not read as `<<` or `<`.
char joined_char(const Cursor &c, TokenIndex i) {
    const Tokens &t = c.tokens();
    // The bound is the cursor's own end, so a character outside the group being read is never
    // joined to one inside it.
    if (!t.is_joint(i) || i + 1 >= c.end() || !t.is_punct(i + 1)) return 0;
    return t.punct_char(i + 1);
}

// The binary operator at the cursor, decoded from its characters.
BinOp peek_binop(const Cursor &c) {
    if (c.eof()) return {};
    const Tokens &t = c.tokens();
    const TokenIndex at = c.peek();
    if (!t.is_punct(at)) return {};
    const char first = t.punct_char(at);
    const BinOp single = single_char_op(first);
    // `!` is no binary operator by itself but may open `!=`, so it passes here; with any other
    // follower the final return still yields length 0.
    if (single.len == 0 && first != '!') return {};
    const char second = joined_char(c, at);
    // A joined `=` makes a comparison of `==`, `!=`, `<=` and `>=`, and a compound assignment of
    // the rest, such as `+=` or `&=`.
    if (second == '=') {
        switch (first) {
        case '=': case '!': case '<': case '>': return {2, Prec::Compare};
        default: return {2, Prec::Assign};
        }
    }
    // `=>` ends a guard and `->` is no operator.
    if (second == '>' && (first == '=' || first == '-')) return {};
    // For `<<=` the first two characters match and the third is `=`, giving length 3 at Assign;
    // `<<` alone gives length 2 at Shift. Other doubled characters are no operator: in `a--b` only
    // the first `-` is taken, and the second is left to unary as a negation.
    if (second == first) {
        switch (first) {
        case '<': case '>': return joined_char(c, at + 1) == '=' ? BinOp{3, Prec::Assign} : BinOp{2, Prec::Shift};
        case '|': return {2, Prec::Or};
        case '&': return {2, Prec::And};
        default: break;
        }
    }
    return single;
}

bool at_range_op(const Cursor &c) { return c.at_punct(".."); }

// Tries the longer spellings first, so that the `=` of `..=` is not left in front of the upper
// bound. Callers check at_range_op beforehand; otherwise the returned token could be an unfilled
// one.
PunctTok take_range_op(Cursor &c) {
    PunctTok op;
    if (!c.eat_punct("..=", op) && !c.eat_punct("...", op)) c.eat_punct("..", op);
    return op;
}

bool at_dot(const Cursor &c) { return c.at_punct('.') && !c.at_punct(".."); }

// `'a:` before a loop or a block.
bool at_label(const Cursor &c) {
    // A lifetime is two tokens, the quote and the name, so the colon is looked for at offset 2. A
    // colon that starts `::` does not make a label.
    if (!at_lifetime(c)) return false;
    TokenIndex colon;
    return c.peek_nth(2, colon) && c.tokens().is_punct(colon, ':') && !c.tokens().is_path_sep(colon);
}

// A none-delimited group with tokens in it; empty ones stand for nothing.
bool none_group_at(const Cursor &c) {
    if (c.position() >= c.end() || !c.tokens().is_none_group(c.position())) return false;
    // The probe is a copy, so looking past empty groups does not move the caller's cursor.
    Cursor probe = c;
    while (probe.at_empty_none_group()) probe.skip_group_at_position();
    return probe.position() < probe.end() && c.tokens().is_none_group(probe.position());
}

bool next_is_group(const Cursor &c, unsigned n, Delim d) {
    TokenIndex tok;
    return c.peek_nth(n, tok) && c.tokens().is_group(tok, d);
}

bool next_is_keyword(const Cursor &c, unsigned n, std::string_view word) {
    TokenIndex tok;
    return c.peek_nth(n, tok) && c.tokens().is_keyword(tok, word);
}

} // namespace

namespace detail {

// Tells range whether an upper bound follows the dots. In `for i in 0.. {` no_struct is set, so
// the braces are refused here and stay available as the loop body, and the range ends open.
bool can_begin_expr(const Cursor &c, bool no_struct) {
    if (c.eof()) return false;
    const Tokens &t = c.tokens();
    const TokenIndex tok = c.peek();
    if (t.is_literal(tok)) return true;
    if (t.is_ident(tok)) return !t.is_keyword(tok, "as") && !t.is_keyword(tok, "else");
    if (t.is_group(tok)) return !(no_struct && t.is_group(tok, Delim::Brace));
    // These two are tested as pairs because a single `.` or `:` cannot begin an expression and is
    // absent from the switch below.
    if (c.at_punct("..") || c.at_punct("::")) return true;
    switch (t.punct_char(tok)) {
    case '-': case '!': case '*': case '&': case '|': case '<': case '#': case '\'': return true;
    default: return false;
    }
}

Result<Expr *> Parser::expr(bool no_struct) {
    return with_prec(no_struct, Prec::Assign);
}

// Parses one operand, then lets binary_rest extend it with operators that bind at least as tightly
// as `min`. The guard turns excessive nesting into an error instead of unbounded recursion.
Result<Expr *> Parser::with_prec(bool no_struct, Prec min) {
    NestingGuard guard(c.state());
    if (guard.too_deep()) return NestingGuard::error(c);
    Expr *lhs = nullptr;
    // A range without a lower bound is accepted only where the floor admits ranges, so the right
    // side of a tighter operator cannot start with `..`.
    if (min <= Prec::Range && at_range_op(c)) {
        QV_TRY(lhs, range(nullptr, no_struct));
    } else {
        QV_TRY(lhs, unary(no_struct));
    }
    return binary_rest(lhs, no_struct, min);
}

Result<Expr *> Parser::range(Expr *lo, bool no_struct) {
    auto *e = make<RangeExpr>(arena, ExprKind::Range);
    e->lo = lo;
    e->op = take_range_op(c);
    if (can_begin_expr(c, no_struct)) {
        // The bound is read from Prec::Or up, so `a..b + 1` ends at `b + 1`, while an `=` or
        // another `..` after it is left for the caller's loop.
        QV_TRY(e->hi, with_prec(no_struct, Prec::Or));
    }
    return e;
}

// Precedence climbing. For `a + b * c - d`, `+` reads its right side with a floor above Sum, which
// takes `b * c` and stops at `-`; the loop then makes `a + b * c` the left side of `-`. Casts and
// ranges have their own tests because peek_binop recognises neither.
Result<Expr *> Parser::binary_rest(Expr *lhs, bool no_struct, Prec min) {
    for (;;) {
        if (min <= Prec::Cast && c.at_keyword("as")) {
            auto *e = make<CastExpr>(arena, ExprKind::Cast);
            e->operand = lhs;
            e->as_kw = c.next();
            // The type is read without bounds, so that in `x as T + y` the `+` remains an
            // addition. Since unary has already finished the operand, `-x as T` casts the negated
            // value.
            QV_TRY(e->ty, parse_type_no_bounds(c, arena));
            lhs = e;
            continue;
        }
        if (min <= Prec::Range && at_range_op(c)) {
            QV_TRY(lhs, range(lhs, no_struct));
            continue;
        }
        const BinOp op = peek_binop(c);
        // Nothing has been consumed at this point, so an operator below the floor is still next
        // when the enclosing binary_rest looks for one.
        if (op.len == 0 || op.prec < min) return lhs;
        auto *e = make<BinaryExpr>(arena, ExprKind::Binary);
        e->lhs = lhs;
        e->op = c.take_punct(op.len);
        // Assignment groups to the right, every other operator to the left.
        QV_TRY(e->rhs, with_prec(no_struct, op.prec == Prec::Assign ? Prec::Assign : tighter(op.prec)));
        lhs = e;
    }
}

Result<Expr *> Parser::unary(bool no_struct) {
    NestingGuard guard(c.state());
    if (guard.too_deep()) return NestingGuard::error(c);
    // A group that is one whole expression acts as a single operand: with `1 + 2` in the group,
    // `group * 2` means 6, not the 5 that reading its tokens in line would give. If none_group
    // returns null, the code below reads through the group.
    if (none_group_at(c)) {
        if (Expr *g = none_group()) return postfix(g);
    }
    if (c.at_punct('#')) {
        Attributes attrs;
        QV_CHECK(parse_outer_attributes(c, arena, attrs));
        // Attributes go on the unary expression alone: in `#[a] x + y` they belong to `x`. Postfix
        // forms are included, so in `#[a] x.f()` they belong to the whole method call.
        QV_TRY(Expr * e, unary(no_struct));
        e->attrs = attrs;
        return e;
    }
    if (c.at_punct('-') || c.at_punct('!') || c.at_punct('*')) {
        auto *e = make<UnaryExpr>(arena, ExprKind::Unary);
        e->op = c.next();
        // The operand comes from unary, which applies postfix forms first, so `-x.f()` negates the
        // result of the call.
        QV_TRY(e->operand, unary(no_struct));
        return e;
    }
    if (c.at_punct('&')) return reference(no_struct);
    QV_TRY(Expr * e, atom(no_struct));
    return postfix(e);
}

Result<Expr *> Parser::reference(bool no_struct) {
    NestingGuard guard(c.state());
    if (guard.too_deep()) return NestingGuard::error(c);
    auto *e = make<RefExpr>(arena, ExprKind::Ref);
    // `&&x` is a reference to a reference; each `&` keeps its own token.
    if (c.at_punct("&&")) {
        e->amp = c.next();
        QV_TRY(e->operand, reference(no_struct));
        return e;
    }
    e->amp = c.next();
    // `raw` is an ordinary name unless `const` or `mut` follows: `&raw const x` is a raw borrow,
    // while `&raw` borrows a variable called `raw`.
    if (c.at_keyword("raw") && (next_is_keyword(c, 1, "const") || next_is_keyword(c, 1, "mut"))) {
        e->has_raw = true;
        e->raw_kw = c.next();
        e->has_mut_or_const = true;
        e->mut_or_const = c.next();
    } else if (c.at_keyword("mut")) {
        e->has_mut_or_const = true;
        e->mut_or_const = c.next();
    }
    QV_TRY(e->operand, unary(no_struct));
    return e;
}

// Wraps the expression once per suffix, left to right: `f(a)?.b[0]` becomes an index of a field of
// a try of a call. at_dot rejects `..`, so in `a..b` the loop ends and binary_rest sees the range.
Result<Expr *> Parser::postfix(Expr *e) {
    for (;;) {
        if (c.at_punct('?')) {
            auto *t = make<TryExpr>(arena, ExprKind::Try);
            t->operand = e;
            t->question = c.next();
            e = t;
        } else if (at_dot(c)) {
            QV_TRY(e, dot(e));
        } else if (c.at_group(Delim::Paren)) {
            auto *call = make<CallExpr>(arena, ExprKind::Call);
            call->callee = e;
            call->parens = c.next();
            QV_CHECK(list(call->parens, call->args));
            e = call;
        } else if (c.at_group(Delim::Bracket)) {
            auto *ix = make<IndexExpr>(arena, ExprKind::Index);
            ix->base = e;
            ix->brackets = c.next();
            Cursor inner = c.enter(ix->brackets);
            // Nested groups get a fresh Parser with no_struct off, since the delimiters remove the
            // ambiguity: a struct literal is fine inside brackets even within an `if` condition.
            Parser p{inner, arena};
            QV_TRY(ix->index, p.expr(false));
            // Only one expression is read here, so the inner cursor may not have reached the end
            // of the brackets and goes back through leave. list needs no such step because it
            // loops to the end.
            c.leave(inner, Delim::Bracket);
            e = ix;
        } else {
            return e;
        }
    }
}

// After `.`: `.await`, a method call, a named field or a tuple index.
Result<Expr *> Parser::dot(Expr *base) {
    const Tokens &t = c.tokens();
    const TokenIndex dot_tok = c.next();
    if (c.at_keyword("await")) {
        auto *e = make<AwaitExpr>(arena, ExprKind::Await);
        e->operand = base;
        e->dot = dot_tok;
        e->await_kw = c.next();
        return e;
    }
    if (c.at_literal()) {
        auto *e = make<FieldExpr>(arena, ExprKind::Field);
        e->base = base;
        e->dot = dot_tok;
        e->member = c.next();
        // A token without a dot is a plain tuple index and is complete.
        if (t.text(e->member).find('.') == std::string_view::npos) return e;
        // `x.0.1`: the lexer gave `0.1` as one float.
        auto *outer = make<FieldExpr>(arena, ExprKind::Field);
        outer->base = e;
        // Both nodes hold the same float token: for `x.0.1` the inner access stands for `.0` and
        // the outer for `.1`. Code that wants an index must take the matching half of the text.
        outer->member = e->member;
        outer->second_half = true;
        return outer;
    }
    if (!c.at_ident()) return c.error("expected identifier or integer");
    const TokenIndex name = c.next();
    // A name followed by parentheses or `::` is a method call, so postfix never sees a named field
    // directly before its arguments. A tuple index has returned earlier, so `x.0(a)` is an
    // ordinary call of a field.
    if (c.at_punct("::") || c.at_group(Delim::Paren)) {
        auto *m = make<MethodCallExpr>(arena, ExprKind::MethodCall);
        m->receiver = base;
        m->dot = dot_tok;
        m->name = name;
        if (c.at_punct("::")) {
            QV_TRY(m->turbofish, parse_angle_args(c, arena));
        }
        // Parentheses are required after a turbofish: `x.f::<T>` alone is an error.
        QV_TRY(m->parens, c.expect_group(Delim::Paren, "expected parentheses"));
        QV_CHECK(list(m->parens, m->args));
        return m;
    }
    auto *e = make<FieldExpr>(arena, ExprKind::Field);
    e->base = base;
    e->dot = dot_tok;
    e->member = name;
    return e;
}

// Comma-separated expressions filling the group `group`.
Status Parser::list(TokenIndex group, ExprList &out) {
    Cursor inner = c.enter(group);
    Parser p{inner, arena};
    while (!inner.eof()) {
        Pair<Expr *> item;
        QV_TRY(item.value, p.expr(false));
        // The separator is optional only at the end, so `(a, b,)` records a comma on both items,
        // `(a, b)` only on the first, and `(a b)` fails. An empty group yields an empty list.
        if (!inner.eof()) {
            QV_TRY(PunctTok comma, inner.expect_punct(","));
            item.has_sep = true;
            item.sep = comma.at;
        }
        out.push(arena, item);
    }
    return ok();
}

// Reads one operand without prefixes or suffixes. Groups, labels and closures are settled by their
// first token; after that, raw identifiers are separated from keywords before any word is
// compared.
Result<Expr *> Parser::atom(bool no_struct) {
    const Tokens &t = c.tokens();
    if (c.eof()) return c.error("expected an expression");
    if (c.at_literal() || c.at_keyword("true") || c.at_keyword("false")) {
        auto *e = make<LitExpr>(arena, ExprKind::Lit);
        e->tok = c.next();
        return e;
    }
    if (c.at_group(Delim::Paren)) return paren();
    if (c.at_group(Delim::Bracket)) return array();
    if (c.at_group(Delim::Brace)) return block_expr(Label{});
    if (at_label(c)) {
        Label label;
        label.present = true;
        QV_TRY(label.lifetime, parse_lifetime(c));
        label.colon = c.next();
        return labeled(label);
    }
    if (c.at_punct('|')) return closure(no_struct);
    // A raw identifier such as `r#match` must not reach the keyword tests, so it is tried as a
    // path here, together with paths that open with punctuation.
    if (!t.is_ident(c.peek()) || t.is_raw(c.peek())) {
        if (at_path_start(c)) return path_expr(no_struct);
        return c.error("expected an expression");
    }
    const std::string_view word = t.text(c.peek());
    // Every word below is reserved; a plain name goes straight to its path.
    if (!is_reserved_word(word)) return path_expr(no_struct);
    if (word == "if") return if_expr();
    if (word == "match") return match_expr();
    if (word == "loop" || word == "while" || word == "for") return labeled(Label{});
    if ((word == "unsafe" || word == "const") && next_is_group(c, 1, Delim::Brace)) return block_expr(Label{});
    if (word == "async") {
        // `async` opens a block when braces follow directly or after `move`; otherwise it is read
        // as a closure, as in `async move |x| x`.
        if (next_is_group(c, 1, Delim::Brace) ||
            (next_is_keyword(c, 1, "move") && next_is_group(c, 2, Delim::Brace))) {
            return block_expr(Label{});
        }
        return closure(no_struct);
    }
    if (word == "move") return closure(no_struct);
    if (word == "break" || word == "continue" || word == "return") return jump(no_struct);
    if (word == "let") return let_expr(no_struct);
    // These reserved words can still begin a path. Any other that gets here, such as `else`, or
    // `unsafe` without braces, is an error.
    if (word != "self" && word != "Self" && word != "super" && word != "crate" && word != "try") {
        return c.error("expected an expression");
    }
    return path_expr(no_struct);
}

// An expression that fills the none-delimited group at the position,
// kept in its group; null when there is none or it holds something else,
// which is then read through.
Expr *Parser::none_group() {
    while (c.at_empty_none_group()) c.skip_group_at_position();
    const TokenIndex group = c.position();
    // Null here means only that there is no group to try; nothing is remembered in that case.
    if (group >= c.end() || !c.tokens().is_none_group(group)) return nullptr;
    ParseState &state = c.state();
    // A group that failed before is not parsed again. Without this record, nested groups would be
    // retried at every level that reads through them, and the work could grow exponentially.
    if (group < state.not_an_expression.size() && state.not_an_expression[group]) return nullptr;
    // A failed try leaves nothing behind, not even an unread token.
    const bool had_unread = state.has_unread;
    const TokenIndex unread = state.unread;
    const Delim unread_delim = state.unread_delim;
    Cursor inner = c.enter(group);
    Parser p{inner, arena};
    Result<Expr *> e = p.expr(false);
    // Parsing a prefix is not enough: a group holding `a, b` yields `a` but stops before its end,
    // so it counts as a failure too.
    if (!e.ok() || !inner.eof()) {
        state.has_unread = had_unread;
        state.unread = unread;
        state.unread_delim = unread_delim;
        // The table is indexed by token and grows only when a group fails, which is why the lookup
        // above checks the size first.
        if (group >= state.not_an_expression.size()) state.not_an_expression.resize(group + 1);
        state.not_an_expression[group] = true;
        return nullptr;
    }
    auto *g = make<GroupExpr>(arena, ExprKind::Group);
    g->group = group;
    g->inner = e.value();
    // The outer cursor passes the group only on success. After a failure it still stands at the
    // group, so the caller can read the tokens inside.
    c.skip_group_at_position();
    return g;
}

Result<Expr *> Parser::paren() {
    const TokenIndex parens = c.next();
    Cursor inner = c.enter(parens);
    Parser p{inner, arena};
    if (inner.eof()) {
        auto *t = make<TupleExpr>(arena, ExprKind::Tuple);
        t->parens = parens;
        return t;
    }
    QV_TRY(Expr * first, p.expr(false));
    // The comma decides the kind: `(a)` is a parenthesised expression and `(a,)` a tuple of one.
    // The empty `()` was returned above as a tuple.
    if (!inner.at_punct(',')) {
        c.leave(inner, Delim::Paren);
        auto *e = make<ParenExpr>(arena, ExprKind::Paren);
        e->parens = parens;
        e->inner = first;
        return e;
    }
    auto *t = make<TupleExpr>(arena, ExprKind::Tuple);
    t->parens = parens;
    Pair<Expr *> item{first, true, inner.next()};
    t->elems.push(arena, item);
    while (!inner.eof()) {
        Pair<Expr *> next;
        QV_TRY(next.value, p.expr(false));
        if (!inner.eof()) {
            QV_TRY(PunctTok comma, inner.expect_punct(","));
            next.has_sep = true;
            next.sep = comma.at;
        }
        t->elems.push(arena, next);
    }
    return t;
}

Result<Expr *> Parser::array() {
    const TokenIndex brackets = c.next();
    Cursor inner = c.enter(brackets);
    Parser p{inner, arena};
    if (!inner.eof()) {
        QV_TRY(Expr * first, p.expr(false));
        // The first element has to be read before `[x; n]` and `[x, y]` can be told apart.
        if (inner.at_punct(';')) {
            auto *r = make<RepeatExpr>(arena, ExprKind::Repeat);
            r->brackets = brackets;
            r->elem = first;
            r->semi = inner.next();
            QV_TRY(r->len, p.expr(false));
            c.leave(inner, Delim::Bracket);
            return r;
        }
        auto *a = make<ArrayExpr>(arena, ExprKind::Array);
        a->brackets = brackets;
        Pair<Expr *> item{first, false, 0};
        // The first element is already parsed, so each round starts with the separator. For `[a,
        // b,]`, round one stores `a` with its comma and parses `b`; round two stores `b` with its
        // comma and stops at the end.
        for (;;) {
            if (!inner.eof()) {
                QV_TRY(PunctTok comma, inner.expect_punct(","));
                item.has_sep = true;
                item.sep = comma.at;
            }
            a->elems.push(arena, item);
            if (inner.eof()) break;
            item = Pair<Expr *>{};
            QV_TRY(item.value, p.expr(false));
        }
        return a;
    }
    auto *a = make<ArrayExpr>(arena, ExprKind::Array);
    a->brackets = brackets;
    return a;
}

Result<Expr *> Parser::path_expr(bool no_struct) {
    QSelf *qself = nullptr;
    Path *path = nullptr;
    QV_CHECK(parse_qpath(c, arena, PathStyle::Expr, qself, path));
    // A qualified path cannot name a macro, and the `!=` test keeps `a != b` a comparison. When
    // parse_macro_tail declines, the path goes on as a struct literal or plain path.
    if (qself == nullptr && c.at_punct('!') && !c.at_punct("!=")) {
        auto *m = make<MacroExpr>(arena, ExprKind::Macro);
        if (parse_macro_tail(c, path, m->mac)) {
            m->braces = c.tokens().is_group(m->mac.group, Delim::Brace);
            return m;
        }
    }
    // With no_struct set, the braces stay unread: in `if x == S {}` the condition ends at `S` and
    // the group is the body.
    if (!no_struct && c.at_group(Delim::Brace)) return struct_expr(qself, path);
    auto *e = make<PathExpr>(arena, ExprKind::Path);
    e->qself = qself;
    e->path = path;
    return e;
}

// A statement's or arm's expression: one that starts block-like ends
// there, unless a method call, field or `?` continues it.
Result<Expr *> Parser::stmt_expr() {
    // Prefix operators, attributes and leading ranges are not handled by atom, so they take the
    // ordinary route, which also reports the missing expression at the end of input.
    if (c.eof() || c.at_punct('#') || c.at_punct('-') || c.at_punct('!') || c.at_punct('*') || c.at_punct('&') ||
        at_range_op(c)) {
        return expr(false);
    }
    NestingGuard guard(c.state());
    if (guard.too_deep()) return NestingGuard::error(c);
    // A group that holds one whole expression is an operand like any other;
    // one that does not is read through, and its tokens start the statement.
    if (none_group_at(c)) {
        if (Expr *g = none_group()) {
            QV_TRY(Expr * e, postfix(g));
            return binary_rest(e, false, Prec::Assign);
        }
    }
    QV_TRY(Expr * e, atom(false));
    // After `match x {}` a following `- 1` or `(a)` starts something new instead of a subtraction
    // or a call. With `.` or `?` next, the expression goes on in full, so `match x {}.f() + 1` is
    // one addition.
    if (is_block_like(*e) && !at_dot(c) && !c.at_punct('?')) return e;
    QV_TRY(e, postfix(e));
    return binary_rest(e, false, Prec::Assign);
}

} // namespace detail

// Parser works on the caller's cursor itself, so `c` stands after the expression when this
// returns.
Result<Expr *> parse_expr(Cursor &c, Arena &arena) { return Parser{c, arena}.expr(false); }

Result<Expr *> parse_expr_no_struct(Cursor &c, Arena &arena) { return Parser{c, arena}.expr(true); }

Result<Expr *> parse_expr_stmt(Cursor &c, Arena &arena) { return Parser{c, arena}.stmt_expr(); }

bool is_block_like(const Expr &expr) {
    switch (expr.kind) {
    // An async block needs its `;`; `unsafe` and `const` ones do not.
    case ExprKind::Block: return !static_cast<const BlockExpr &>(expr).is_async;
    case ExprKind::If:
    case ExprKind::Match:
    case ExprKind::Loop:
    case ExprKind::While:
    case ExprKind::For: return true;
    case ExprKind::Macro: return static_cast<const MacroExpr &>(expr).braces;
    // A none-delimited group has no visible delimiters, so the answer is that of the expression
    // inside it.
    case ExprKind::Group: return is_block_like(*static_cast<const GroupExpr &>(expr).inner);
    default: return false;
    }
}


namespace {

void print_list(const ExprList &list, Printer &out) {
    for (const auto &item : list) {
        print_expr(*item.value, out);
        // The comma is printed only if one was read, so a trailing comma survives and none is
        // added.
        if (item.has_sep) out.copy(item.sep);
    }
}

} // namespace

// Each case emits its tokens in source order and recurses into its operands, so the output follows
// the parsed text. Groups print their contents in a callback, which keeps them between the
// original delimiters.
void print_expr(const Expr &expr, Printer &out) {
    // Nearly every expression has none: the test saves a call per node.
    if (!expr.attrs.empty()) print_attributes(expr.attrs, out);
    switch (expr.kind) {
    case ExprKind::Lit: out.copy(static_cast<const LitExpr &>(expr).tok); return;
    case ExprKind::Path: {
        const auto &e = static_cast<const PathExpr &>(expr);
        print_qpath(e.qself, *e.path, out);
        return;
    }
    case ExprKind::Macro: print_macro_call(static_cast<const MacroExpr &>(expr).mac, out); return;
    case ExprKind::Unary: {
        const auto &e = static_cast<const UnaryExpr &>(expr);
        out.copy(e.op);
        print_expr(*e.operand, out);
        return;
    }
    case ExprKind::Ref: {
        const auto &e = static_cast<const RefExpr &>(expr);
        out.copy(e.amp);
        if (e.has_raw) out.copy(e.raw_kw);
        if (e.has_mut_or_const) out.copy(e.mut_or_const);
        print_expr(*e.operand, out);
        return;
    }
    case ExprKind::Binary: {
        const auto &e = static_cast<const BinaryExpr &>(expr);
        print_expr(*e.lhs, out);
        out.punct(e.op);
        print_expr(*e.rhs, out);
        return;
    }
    case ExprKind::Cast: {
        const auto &e = static_cast<const CastExpr &>(expr);
        print_expr(*e.operand, out);
        out.copy(e.as_kw);
        print_type(*e.ty, out);
        return;
    }
    case ExprKind::Range: {
        const auto &e = static_cast<const RangeExpr &>(expr);
        // Either bound may be null, so `..`, `a..` and `..b` all pass through this case.
        if (e.lo != nullptr) print_expr(*e.lo, out);
        out.punct(e.op);
        if (e.hi != nullptr) print_expr(*e.hi, out);
        return;
    }
    case ExprKind::Call: {
        const auto &e = static_cast<const CallExpr &>(expr);
        print_expr(*e.callee, out);
        out.group(e.parens, [&] { print_list(e.args, out); });
        return;
    }
    case ExprKind::MethodCall: {
        const auto &e = static_cast<const MethodCallExpr &>(expr);
        print_expr(*e.receiver, out);
        out.copy(e.dot);
        out.copy(e.name);
        if (e.turbofish != nullptr) print_generic_args(*e.turbofish, out);
        out.group(e.parens, [&] { print_list(e.args, out); });
        return;
    }
    case ExprKind::Field: {
        const auto &e = static_cast<const FieldExpr &>(expr);
        print_expr(*e.base, out);
        // For `x.0.1` the base printed just above has already written `.0.1`; going on would write
        // the float token twice.
        if (e.second_half) return;
        out.copy(e.dot);
        out.copy(e.member);
        return;
    }
    case ExprKind::Index: {
        const auto &e = static_cast<const IndexExpr &>(expr);
        print_expr(*e.base, out);
        out.group(e.brackets, [&] { print_expr(*e.index, out); });
        return;
    }
    case ExprKind::Try: {
        const auto &e = static_cast<const TryExpr &>(expr);
        print_expr(*e.operand, out);
        out.copy(e.question);
        return;
    }
    case ExprKind::Await: {
        const auto &e = static_cast<const AwaitExpr &>(expr);
        print_expr(*e.operand, out);
        out.copy(e.dot);
        out.copy(e.await_kw);
        return;
    }
    case ExprKind::Paren: {
        const auto &e = static_cast<const ParenExpr &>(expr);
        out.group(e.parens, [&] { print_expr(*e.inner, out); });
        return;
    }
    case ExprKind::Tuple: {
        const auto &e = static_cast<const TupleExpr &>(expr);
        out.group(e.parens, [&] { print_list(e.elems, out); });
        return;
    }
    case ExprKind::Array: {
        const auto &e = static_cast<const ArrayExpr &>(expr);
        out.group(e.brackets, [&] { print_list(e.elems, out); });
        return;
    }
    case ExprKind::Repeat: {
        const auto &e = static_cast<const RepeatExpr &>(expr);
        out.group(e.brackets, [&] {
            print_expr(*e.elem, out);
            out.copy(e.semi);
            print_expr(*e.len, out);
        });
        return;
    }
    case ExprKind::Struct: print_struct_expr(static_cast<const StructExpr &>(expr), out); return;
    case ExprKind::Closure: print_closure_expr(static_cast<const ClosureExpr &>(expr), out); return;
    case ExprKind::Group: {
        const auto &e = static_cast<const GroupExpr &>(expr);
        // The group is written back around the expression, so the operand keeps its boundaries
        // when the output is parsed again.
        out.group(e.group, [&] { print_expr(*e.inner, out); });
        return;
    }

    // Keyword forms are printed elsewhere. The switch has no default, so compilers that check enum
    // switches can point out a kind added without a case.
    case ExprKind::Block:
    case ExprKind::If:
    case ExprKind::Match:
    case ExprKind::Loop:
    case ExprKind::While:
    case ExprKind::For:
    case ExprKind::Let:
    case ExprKind::Break:
    case ExprKind::Continue:
    case ExprKind::Return: print_control_expr(expr, out); return;
    }
}

} // namespace qv::syntax
