/*
 * Walks a flat token array with an explicit stack of scopes instead of recursion, and reports
 * named functions at any depth along with the entries before them.
 */
#include "fn_sites.h"

namespace qv::testhost {

void for_each_fn(const Tokens &t, TokenIndex n,
                 const std::function<void(TokenIndex fn, const std::vector<TokenIndex> &siblings, TokenIndex scope_end)> &visit) {
    // Scopes as a stack of group ends, each with the entries seen at its level.
    struct Scope {
        TokenIndex end;
        std::vector<TokenIndex> siblings;
    };
    std::vector<Scope> scopes{{n, {}}};
    // The bottom scope ends at `n` and `i` stays below `n`, so popping finished scopes cannot
    // empty the stack.
    for (TokenIndex i = 0; i < n;) {
        while (i >= scopes.back().end) scopes.pop_back();
        Scope &scope = scopes.back();
        const std::vector<TokenIndex> &sib = scope.siblings;
        const bool has_prev = !sib.empty();
        const TokenIndex prev = has_prev ? sib.back() : i;
        scope.siblings.push_back(i);
        if (t.is_group(i)) {
            // Macro bodies (after `!` or `macro_rules! name`) hold fragments,
            // not items; attributes hold no functions.
            const bool after_bang = has_prev && t.is_punct(prev, '!');
            // `sib` already includes the group itself: for `macro_rules ! name {}` it has four
            // entries, and the third from the end is the `!`.
            const bool macro_rules = has_prev && t.is_ident(prev) && sib.size() >= 3 && t.is_punct(sib[sib.size() - 3], '!');
            const bool attribute = has_prev && t.is_punct(prev, '#') && t.is_group(i, Delim::Bracket);
            if (after_bang || macro_rules || attribute) {
                i = t.after(i);
                continue;
            }
            // Pushing may move the scopes and leave `scope` and `sib` dangling, so neither is used
            // after this.
            scopes.push_back({t.after(i), {}});
            ++i;
            continue;
        }
        // Requiring a name skips function pointer types such as `fn(u8)`, and the bound keeps the
        // lookahead inside the group.
        if (t.is_keyword(i, "fn") && i + 1 < scope.end && t.is_ident(i + 1)) visit(i, scope.siblings, scope.end);
        ++i;
    }
}

bool is_fn_qualifier(const Tokens &t, TokenIndex i) {
    return t.is_keyword(i, "const") || t.is_keyword(i, "async") || t.is_keyword(i, "unsafe") ||
           t.is_keyword(i, "safe") || t.is_keyword(i, "extern") || t.is_string_literal(i);
}

} // namespace qv::testhost
