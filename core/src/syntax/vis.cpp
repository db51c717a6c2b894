#include "vis.h"

namespace qv::syntax {

Result<Visibility> parse_visibility(Cursor &c) {
    Visibility vis;
    if (!c.eat_keyword("pub", vis.pub)) return vis;
    vis.is_pub = true;
    if (c.at_group(Delim::Paren)) {
        vis.restricted = true;
        vis.restriction = c.next();
    }
    return vis;
}

void print_visibility(const Visibility &vis, Printer &out) {
    if (!vis.is_pub) return;
    out.copy(vis.pub);
    if (!vis.restricted) return;
    const Tokens &t = out.tokens();
    out.group(vis.restriction, [&] { out.tokens_as_is(vis.restriction + 1, t.after(vis.restriction)); });
}

} // namespace qv::syntax
