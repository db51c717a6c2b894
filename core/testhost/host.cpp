/*
 * Holds one lexed input with its span table and exposes it as a `qv_input` that points into that
 * storage. Loading replaces the contents and then republishes the pointers, and the rendering
 * methods read the same state.
 */
#include "host.h"

namespace qv::testhost {

SpanTable::SpanTable() {
    // A handle is an index into `ranges_`, so these two pushes must stay first and in this order
    // to match `kCallSite` and `kLexed`.
    ranges_.push_back(SourceRange{Origin::CallSite, {}, {}});
    ranges_.push_back(SourceRange{Origin::Lexed, {}, {}});
}

qv_span SpanTable::add(const SourceRange &range) {
    ranges_.push_back(range);
    return static_cast<qv_span>(ranges_.size() - 1);
}

const SourceRange *SpanTable::find(qv_span span) const {
    return span < ranges_.size() ? &ranges_[span] : nullptr;
}

// The two reserved handles always stay.
void SpanTable::truncate(std::size_t size) {
    // A size below 2 is ignored, not clamped: `truncate(1)` leaves the table as it was.
    if (size >= 2 && size < ranges_.size()) ranges_.resize(size);
}

std::optional<LexError> Host::load(std::string_view argument, std::string_view item) {
    stream_ = Stream{};
    spans_ = SpanTable{};
    arg_len_ = 0;
    std::optional<LexError> error = lex(argument, Origin::Argument, stream_, spans_);
    if (!error) {
        // Both texts share one stream, so the count taken between the two calls marks where the
        // item starts.
        arg_len_ = static_cast<std::uint32_t>(stream_.tokens.size());
        error = lex(item, Origin::Item, stream_, spans_);
    }
    // When the item fails to lex, the argument's tokens are already stored and have to be dropped
    // too.
    if (error) {
        stream_ = Stream{};
        spans_ = SpanTable{};
        arg_len_ = 0;
    }
    // Needed after a failure as well, because `input_` would otherwise still describe the replaced
    // storage.
    publish();
    return error;
}

void Host::publish() {
    input_.arena = stream_.arena.data();
    input_.arena_len = stream_.arena.size();
    input_.tokens = stream_.tokens.data();
    input_.arg_len = arg_len_;
    input_.item_len = static_cast<std::uint32_t>(stream_.tokens.size() - arg_len_);
    input_.call_site = SpanTable::kCallSite;
}

std::string Host::render_argument(SpanStyle style) const {
    return render_tokens(input_.tokens, input_.arg_len, input_.arena, input_.arena_len, spans_, style);
}

std::string Host::render_item(SpanStyle style) const {
    return render_tokens(input_.tokens + input_.arg_len, input_.item_len, input_.arena, input_.arena_len, spans_,
                         style);
}

std::string Host::render(const qv_output &output, SpanStyle style) const {
    return render_output(output, input_, spans_, style);
}

std::string Host::source(const qv_output &output) const { return output_source(output, input_); }

std::string Host::render_span(qv_span span, SpanStyle style) const {
    return testhost::render_span(spans_, span, style);
}

} // namespace qv::testhost
