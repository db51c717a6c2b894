/*
 * Writes string literals as escaped source text into the arena, and makes a final pass that turns
 * some copied joint punctuation into standalone punctuation. That pass rewrites entries in place
 * and keeps their number, so the group extents stay right.
 */
#include "printer.h"

#include "escape.h"

namespace qv {

void Printer::string_literal(std::string_view text, Span span) {
    std::string source = string_literal_source(text);
    push(QV_OUT_STRING, 0, add_text(source), source.size(), span);
}

void Printer::settle_spacing() {
    std::vector<std::size_t> group_ends; // of the open output groups
    for (std::size_t k = 0; k + 1 < entries_.size(); ++k) {
        while (!group_ends.empty() && group_ends.back() <= k) group_ends.pop_back();
        qv_out &e = entries_[k];
        if (e.kind == QV_OUT_GROUP) {
            // The index just past the group's contents: a group at 4 with extent 3 holds entries 5
            // to 7 and ends at 8.
            group_ends.push_back(k + 1 + e.extent);
            continue;
        }
        if (e.kind != QV_OUT_COPY || !tokens_.is_punct(e.value) || !tokens_.joint_flag(e.value)) continue;
        if (!group_ends.empty() && group_ends.back() == k + 1) continue; // a group ends between them
        const qv_out &next = entries_[k + 1];
        const bool punct_next = next.kind == QV_OUT_PUNCT || (next.kind == QV_OUT_COPY && tokens_.is_punct(next.value));
        if (!punct_next || (next.kind == QV_OUT_COPY && next.value == e.value + 1 && tokens_.is_joint(e.value))) continue;
        const TokenIndex i = e.value;
        // Resetting the entry leaves the joint flag unset, which makes the character stand alone.
        e = qv_out{};
        e.kind = QV_OUT_PUNCT;
        e.value = static_cast<unsigned char>(tokens_.punct_char(i));
        e.span = tokens_.span(i);
    }
}

} // namespace qv
