// Expressions.
#pragma once

#include "../arena.h"
#include "../cursor.h"
#include "../printer.h"
#include "attr.h"
#include "block.h"
#include "pat.h"
#include "path.h"
#include "ty.h"

namespace qv::syntax {

enum class ExprKind : std::uint8_t {
    Lit,        // a literal token, `true` or `false`
    Path,       // `a::b`, `<T as Tr>::f`, `Vec::<u8>::new`
    Macro,      // `m!(...)`
    Block,      // `{}`, `unsafe {}`, `async move {}`, `const {}`, `'a: {}`
    Unary,      // `-x`, `!x`, `*x`
    Ref,        // `&x`, `&mut x`, `&raw const x`
    Binary,     // `a + b`, assignments included
    Cast,       // `x as T`
    Range,      // `a..b` and every other form
    Call,       // `f(a, b)`
    MethodCall, // `x.f::<T>(a)`
    Field,      // `x.name`, `x.0`
    Index,      // `x[i]`
    Try,        // `x?`
    Await,      // `x.await`
    Paren,      // `(x)`
    Tuple,      // `()`, `(a,)`, `(a, b)`
    Array,      // `[a, b]`
    Repeat,     // `[x; n]`
    Struct,     // `S { a, b: c, ..base }`
    If,
    Match,
    Loop,
    While,
    For,
    Let,        // `let P = e` in a condition
    Break,
    Continue,
    Return,
    Closure,
    Group,      // an expression that came in a none-delimited group
};

struct Expr {
    ExprKind kind;
    Attributes attrs; // outer attributes written before the expression
};

// `'a:` before a loop or a block.
struct Label {
    bool present = false;
    Lifetime lifetime;
    TokenIndex colon = 0;
};

using ExprList = Punctuated<Expr *>;

struct LitExpr : Expr {
    TokenIndex tok;
};

struct PathExpr : Expr {
    QSelf *qself;
    Path *path;
};

struct MacroExpr : Expr {
    MacroCall mac;
    bool braces; // `m! {}` needs no `,` after a match arm
};

struct BlockExpr : Expr {
    Label label;
    // `unsafe`, `async` or `const` before the braces.
    bool has_kw;
    TokenIndex kw;
    bool has_move;
    TokenIndex move_kw;
    bool is_async;
    Block block;
};

struct UnaryExpr : Expr {
    TokenIndex op;
    Expr *operand;
};

// `&` with `mut`, or `&raw` with `const`/`mut`. `&&x` is two of these, one
// per character.
struct RefExpr : Expr {
    TokenIndex amp;
    bool has_raw;
    TokenIndex raw_kw;
    bool has_mut_or_const;
    TokenIndex mut_or_const;
    Expr *operand;
};

struct BinaryExpr : Expr {
    Expr *lhs;
    PunctTok op;
    Expr *rhs;
};

struct CastExpr : Expr {
    Expr *operand;
    TokenIndex as_kw;
    Type *ty;
};

struct RangeExpr : Expr {
    Expr *lo; // null when not written
    PunctTok op;
    Expr *hi; // null when not written
};

struct CallExpr : Expr {
    Expr *callee;
    TokenIndex parens;
    ExprList args;
};

struct MethodCallExpr : Expr {
    Expr *receiver;
    TokenIndex dot;
    TokenIndex name;
    GenericArgs *turbofish; // null when not written
    TokenIndex parens;
    ExprList args;
};

// `x.name` or `x.0`. A float token such as `0.1` in `x.0.1` is two field
// accesses in the tree: the inner one prints the whole token, the outer one
// (`second_half`) prints nothing.
struct FieldExpr : Expr {
    Expr *base;
    TokenIndex dot;
    TokenIndex member;
    bool second_half;
};

struct IndexExpr : Expr {
    Expr *base;
    TokenIndex brackets;
    Expr *index;
};

struct TryExpr : Expr {
    Expr *operand;
    TokenIndex question;
};

struct AwaitExpr : Expr {
    Expr *operand;
    TokenIndex dot;
    TokenIndex await_kw;
};

struct ParenExpr : Expr {
    TokenIndex parens;
    Expr *inner;
};

struct TupleExpr : Expr {
    TokenIndex parens;
    ExprList elems;
};

struct ArrayExpr : Expr {
    TokenIndex brackets;
    ExprList elems;
};

struct RepeatExpr : Expr {
    TokenIndex brackets;
    Expr *elem;
    TokenIndex semi;
    Expr *len;
};

// `name: value`, `0: value`, or the shorthand `name` (no colon, no value).
struct FieldValue {
    Attributes attrs;
    TokenIndex member = 0;
    bool has_colon = false;
    TokenIndex colon = 0;
    Expr *value = nullptr;
};

struct StructExpr : Expr {
    QSelf *qself;
    Path *path;
    TokenIndex braces;
    Punctuated<FieldValue> fields;
    bool has_rest;
    PunctTok dots;
    Expr *base; // null for a bare `..`
};

struct IfExpr : Expr {
    TokenIndex if_kw;
    Expr *cond;
    Block then_block;
    bool has_else;
    TokenIndex else_kw;
    Expr *else_branch; // an IfExpr or a BlockExpr
};

struct Arm {
    Attributes attrs;
    Pat *pat = nullptr;
    bool has_guard = false;
    TokenIndex if_kw = 0;
    Expr *guard = nullptr;
    PunctTok arrow;
    Expr *body = nullptr;
    bool has_comma = false;
    TokenIndex comma = 0;
};

struct MatchExpr : Expr {
    TokenIndex match_kw;
    Expr *scrutinee;
    TokenIndex braces;
    Attributes inner_attrs;
    Seq<Arm> arms;
};

struct LoopExpr : Expr {
    Label label;
    TokenIndex loop_kw;
    Block body;
};

struct WhileExpr : Expr {
    Label label;
    TokenIndex while_kw;
    Expr *cond;
    Block body;
};

struct ForExpr : Expr {
    Label label;
    TokenIndex for_kw;
    Pat *pat;
    TokenIndex in_kw;
    Expr *iter;
    Block body;
};

struct LetExpr : Expr {
    TokenIndex let_kw;
    Pat *pat;
    TokenIndex eq;
    Expr *scrutinee;
};

// `break`, `continue` and `return`; `continue` takes no value and `return`
// no label.
struct JumpExpr : Expr {
    TokenIndex kw;
    bool has_label;
    Lifetime label;
    Expr *value; // null when not written
};

struct ClosureParam {
    Attributes attrs;
    Pat *pat = nullptr;
    bool has_ty = false;
    TokenIndex colon = 0;
    Type *ty = nullptr;
};

struct ClosureExpr : Expr {
    bool has_async;
    TokenIndex async_kw;
    bool has_move;
    TokenIndex move_kw;
    // `||` when there are no parameters, else the two bars.
    bool empty_bars;
    PunctTok bars;
    TokenIndex open_bar;
    Punctuated<ClosureParam> params;
    TokenIndex close_bar;
    bool has_output;
    PunctTok arrow;
    Type *output;
    Expr *body; // a block expression when an output type is written
};

struct GroupExpr : Expr {
    TokenIndex group;
    Expr *inner;
};

// One expression, struct literals allowed.
Result<Expr *> parse_expr(Cursor &c, Arena &arena);

// An expression where a block may follow it (conditions, scrutinees, `for`
// iterators): a path followed by braces is no struct literal there.
Result<Expr *> parse_expr_no_struct(Cursor &c, Arena &arena);

// An expression that starts a statement or a match arm's body: a block-like
// expression ends it unless `.` or `?` continue it.
Result<Expr *> parse_expr_stmt(Cursor &c, Arena &arena);

// True for expressions that may stand as a statement without `;` (blocks,
// `if`, `match`, loops).
bool is_block_like(const Expr &expr);

void print_expr(const Expr &expr, Printer &out);

} // namespace qv::syntax
