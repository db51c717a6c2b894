/*
 * Parses a visibility by looking inside the parentheses before consuming them, and prints it back
 * from the recorded token indices.
 */
#include "vis.h"

#include "path.h"

namespace qv::syntax {

Result<Visibility> parse_visibility(Cursor &c, Arena &arena) {
    Visibility vis;
    if (!c.eat_keyword("pub", vis.pub)) return vis;
    vis.is_pub = true;
    if (!c.at_group(Delim::Paren)) return vis;
    // `pub (crate::T)` is no restriction but a tuple field's type; only
    // these four forms restrict.
    Cursor inner = c.enter(c.peek());
    const bool keyword = inner.at_keyword("crate") || inner.at_keyword("self") || inner.at_keyword("super");
    TokenIndex second;
    // In `(crate)` no second token follows the keyword, so it is alone; in `(crate::T)` the `:`
    // follows, and the return below leaves the group unconsumed for the caller to parse as a type.
    const bool alone = keyword && !inner.peek_nth(1, second);
    if (!alone && !inner.at_keyword("in")) return vis;
    vis.restricted = true;
    vis.restriction = c.next();
    vis.keyword = inner.next();
    if (!alone) {
        // `path` is set for the `in` form alone, which is what the printer tests.
        QV_TRY(vis.path, parse_path(inner, arena, PathStyle::Mod));
    }
    c.leave(inner, Delim::Paren);
    return vis;
}

void print_visibility(const Visibility &vis, Printer &out) {
    if (!vis.is_pub) return;
    out.copy(vis.pub);
    if (!vis.restricted) return;
    out.group(vis.restriction, [&] {
        out.copy(vis.keyword);
        if (vis.path) print_path(*vis.path, out);
    });
}

} // namespace qv::syntax
