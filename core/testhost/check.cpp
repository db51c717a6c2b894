/*
 * Checks an expansion by resolving its output into a plain token stream and feeding that stream
 * back as the item of a second expansion. Resolution validates the entries in order and recomputes
 * group extents as it goes. The round trip predicts the second result by doubling the
 * documentation attributes in the first, then compares token by token. Checks report through an
 * optional string: a value is the first problem found, and an empty optional means success.
 */
#include "check.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace qv::testhost {

namespace {

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; a stray continuation byte or a lead
        // from 0xF8 up gives 0 and is refused.
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        // The mask keeps the lead byte's payload bits. For 0xC3 0xA9 it is 0x7F >> 2 = 0x1F,
        // leaving 3, and the loop then makes (3 << 6) | 0x29 = 0xE9.
        std::uint32_t cp = len == 1 ? b : b & (0x7F >> len);
        for (std::size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c >> 6) != 0x2) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The minimum refuses overlong forms: 0xC0 0x80 decodes to 0, which is below 0x80.
        // Surrogates and values past 0x10FFFF are refused as well.
        const std::uint32_t min = len == 1 ? 0 : len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

// The range test must come before the cast to char, or a value such as 0x12B would be cut down to
// 0x2B and pass as `+`.
bool is_punct_char(std::uint32_t c) { return c < 0x80 && std::string_view("=<>!~+-*/%^&|@.,;:#$?'").find(char(c)) != std::string_view::npos; }

// What the host's identifier constructor accepts, for the names the core makes.
bool valid_ident(std::string_view name, bool raw) {
    if (name.empty() || !valid_utf8(name)) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // Any non-ASCII character counts as a word character here; the precise check covers ASCII,
        // where a digit may not come first.
        const bool word = c >= 0x80 || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!word && !(i > 0 && c >= '0' && c <= '9')) return false;
    }
    if (!raw) return true;
    // Rust has no raw form of these words, though they pass the character test above.
    for (std::string_view no_raw : {"_", "self", "super", "crate", "Self"}) {
        if (name == no_raw) return false;
    }
    return true;
}

// Collects the handles that the core may put on tokens it makes: the call site and the spans of
// the input, including both delimiters of a group. The lexed-text handle is not among them unless
// the input carries it.
std::unordered_set<qv_span> input_spans(const qv_input &input) {
    std::unordered_set<qv_span> spans{input.call_site};
    for (std::uint32_t i = 0; i < input.arg_len + input.item_len; ++i) {
        const qv_token &t = input.tokens[i];
        spans.insert(t.span);
        if (t.kind == QV_GROUP) {
            spans.insert(t.open);
            spans.insert(t.close);
        }
    }
    return spans;
}

// Returns an offset and not a pointer, because the arena may move when it grows.
std::uint32_t append_text(Stream &s, std::string_view text) {
    const auto at = static_cast<std::uint32_t>(s.arena.size());
    s.arena.append(text);
    return at;
}

void push_leaf(Stream &s, std::uint8_t kind, std::uint8_t flags, std::string_view text, qv_span span) {
    qv_token t{};
    t.kind = kind;
    t.flags = flags;
    t.text = append_text(s, text);
    t.text_len = static_cast<std::uint32_t>(text.size());
    t.span = span;
    s.tokens.push_back(t);
}

std::string_view token_text(const Stream &s, const qv_token &t) { return {s.arena.data() + t.text, t.text_len}; }

// Takes an index past the end too, so that a length mismatch can be described from either side.
std::string describe(const Stream &s, std::size_t i) {
    if (i >= s.tokens.size()) return "the end";
    const qv_token &t = s.tokens[i];
    if (t.kind == QV_GROUP) return "a group (delimiter " + std::to_string(t.delim) + ")";
    return "`" + std::string(token_text(s, t)) + "`";
}

std::size_t after(const Stream &s, std::size_t i) {
    return i + 1 + (s.tokens[i].kind == QV_GROUP ? s.tokens[i].extent : 0);
}

bool is_punct(const Stream &s, std::size_t i, char c) {
    return i < s.tokens.size() && s.tokens[i].kind == QV_PUNCT && token_text(s, s.tokens[i]) == std::string_view(&c, 1);
}

// Whether a `#[doc ...]` attribute made at the call site starts at i.
bool added_doc_attribute_at(const Stream &s, std::size_t i, qv_span call_site) {
    // The bounds test is part of `at_site`, so in the condition below it has to stand before the
    // direct index into the same token.
    auto at_site = [&](std::size_t k) { return k < s.tokens.size() && s.tokens[k].span == call_site; };
    return is_punct(s, i, '#') && at_site(i) && at_site(i + 1) && s.tokens[i + 1].kind == QV_GROUP &&
           s.tokens[i + 1].delim == QV_BRACKET && at_site(i + 2) && s.tokens[i + 2].kind == QV_IDENT &&
           token_text(s, s.tokens[i + 2]) == "doc";
}

// The three added documentation attributes: the first top-level run of three
// `#[doc ...]` attributes made at the call site. Input tokens may carry the
// call-site span too, so one `#` there is not enough.
std::optional<std::pair<std::size_t, std::size_t>> added_docs(const Stream &s, qv_span call_site) {
    // Stepping with `after` jumps over group contents, which keeps the search at the top level.
    for (std::size_t begin = 0; begin < s.tokens.size(); begin = after(s, begin)) {
        std::size_t i = begin;
        int attrs = 0;
        // `i` is at the `#` and `i + 1` at the bracket group. With `#` at 0 and a group of extent
        // 3 at 1, the next attribute is looked for at 5.
        for (; attrs < 3 && added_doc_attribute_at(s, i, call_site); ++attrs) i = after(s, i + 1);
        if (attrs == 3) return std::make_pair(begin, i);
    }
    return std::nullopt;
}

// `first` with the added documentation standing twice, as a second
// expansion of its printed form must give.
Stream with_docs_twice(const Stream &first, std::size_t begin, std::size_t end) {
    // `end` is exclusive, so tokens A D B, with D the documentation, become A D D B. Text offsets
    // stay valid because the arena is copied whole, and extents because the run lies at the top
    // level.
    Stream out;
    out.arena = first.arena;
    out.tokens.assign(first.tokens.begin(), first.tokens.begin() + end);
    out.tokens.insert(out.tokens.end(), first.tokens.begin() + begin, first.tokens.begin() + end);
    out.tokens.insert(out.tokens.end(), first.tokens.begin() + end, first.tokens.end());
    return out;
}

std::optional<std::string> compare(const Stream &expected, const Stream &got, bool with_spans) {
    const std::size_t n = std::max(expected.tokens.size(), got.tokens.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto differs = [&](const char *what) {
            return std::string("round trip differs at token ") + std::to_string(i) + " (" + what + "): expected " +
                   describe(expected, i) + ", got " + describe(got, i);
        };
        // This test comes first because the lines below index both streams.
        if (i >= expected.tokens.size() || i >= got.tokens.size()) return differs("length");
        const qv_token &a = expected.tokens[i];
        const qv_token &b = got.tokens[i];
        // Texts are compared by content, since the two arenas may place the same text at different
        // offsets.
        if (a.kind != b.kind || token_text(expected, a) != token_text(got, b)) return differs("token");
        if (a.flags != b.flags) return differs("flags");
        if (a.kind == QV_GROUP && (a.delim != b.delim || a.extent != b.extent)) return differs("group");
        if (with_spans && a.span != b.span) return differs("span");
        if (with_spans && a.kind == QV_GROUP && (a.open != b.open || a.close != b.close)) return differs("group spans");
    }
    return std::nullopt;
}

void copy_tokens(const qv_token *tokens, std::size_t count, const char *arena, Stream &out) {
    for (std::size_t i = 0; i < count; ++i) {
        qv_token t = tokens[i];
        // The offset is rebased to the new arena. A group's extent is relative to its header, so
        // it needs no change.
        t.text = append_text(out, std::string_view(arena + t.text, t.text_len));
        out.tokens.push_back(t);
    }
}

} // namespace

// Walks the flat entries with a stack of open groups; `headers` and `ends` grow and shrink
// together. Extents are counted anew in result tokens, because one LEX entry may give any number
// of them. On an error `result` keeps what was resolved so far.
std::optional<std::string> resolve_output(const qv_output &output, const qv_input &input, Stream &result) {
    if (output.count == 0) return "empty output";
    const std::unordered_set<qv_span> spans = input_spans(input);
    const std::uint32_t input_count = input.arg_len + input.item_len;
    std::vector<std::size_t> headers; // open groups in `result`
    std::vector<std::size_t> ends;    // and their ends in the output
    auto close_until = [&](std::size_t at) {
        // Several groups can end at the same entry, so the loop closes them from the innermost
        // outwards.
        while (!ends.empty() && ends.back() <= at) {
            // A header at 4 with 8 tokens in `result` gets extent 8 - 4 - 1 = 3, even if a single
            // LEX entry made all three.
            result.tokens[headers.back()].extent = static_cast<std::uint32_t>(result.tokens.size() - headers.back() - 1);
            headers.pop_back();
            ends.pop_back();
        }
    };
    for (std::size_t i = 0; i < output.count; ++i) {
        // Groups that end here must be closed before this entry adds tokens, or those would be
        // counted as their contents.
        close_until(i);
        const qv_out &e = output.entries[i];
        const std::string at = " at entry " + std::to_string(i);
        std::string_view text;
        if (e.kind == QV_OUT_IDENT || e.kind == QV_OUT_STRING || e.kind == QV_OUT_LEX) {
            // The sum is taken in 64 bits so that a large offset cannot wrap round and pass.
            if (std::uint64_t{e.value} + e.text_len > output.arena_len) return "text outside the arena" + at;
            text = std::string_view(output.arena + e.value, e.text_len);
            if (!valid_utf8(text)) return "text is not UTF-8" + at;
        }
        // COPY and LEX entries are exempt because their own span field is not used: one takes the
        // input token's span, the other the lexed-text span.
        if (e.kind != QV_OUT_COPY && e.kind != QV_OUT_LEX && !spans.count(e.span)) {
            return "span handle " + std::to_string(e.span) + " the input never had" + at;
        }
        switch (e.kind) {
        case QV_OUT_COPY: {
            if (e.value >= input_count) return "copy of token " + std::to_string(e.value) + " out of range" + at;
            const qv_token &t = input.tokens[e.value];
            // A leaf is all that gets pushed here, so a copied group header would arrive without
            // its contents.
            if (t.kind == QV_GROUP) return "copy of a group" + at;
            push_leaf(result, t.kind, t.flags, std::string_view(input.arena + t.text, t.text_len), t.span);
            break;
        }
        case QV_OUT_IDENT:
            if (!valid_ident(text, e.flags & QV_FLAG_RAW)) return "invalid identifier `" + std::string(text) + "`" + at;
            push_leaf(result, QV_IDENT, e.flags & QV_FLAG_RAW, text, e.span);
            break;
        case QV_OUT_PUNCT:
            if (!is_punct_char(e.value)) return "invalid punctuation " + std::to_string(e.value) + at;
            push_leaf(result, QV_PUNCT, e.flags & QV_FLAG_JOINT, std::string(1, char(e.value)), e.span);
            break;
        case QV_OUT_STRING: {
            // The text is lexed into a scratch stream just to test it. `"a" "b"` starts with a
            // quote but gives two tokens, and `1` is one literal but no string; both are refused.
            Stream lexed;
            if (text.empty() || text.front() != '"' || lex_with_span(text, e.span, lexed) || lexed.tokens.size() != 1 ||
                lexed.tokens[0].kind != QV_LITERAL) {
                return "not one string literal: " + std::string(text) + at;
            }
            push_leaf(result, QV_LITERAL, 0, text, e.span);
            break;
        }
        case QV_OUT_LEX:
            // Tokens go straight into `result`, so they become contents of whichever groups are
            // open.
            if (auto error = lex_with_span(text, SpanTable::kLexed, result)) return "text does not lex: " + error->to_string() + at;
            break;
        case QV_OUT_GROUP: {
            if (e.delim > QV_NONE) return "bad delimiter" + at;
            const std::uint64_t end = std::uint64_t{i} + 1 + e.extent;
            // A child may not outlast its parent: inside a parent ending at 5, a group at entry 3
            // with extent 2 would end at 6 and is refused.
            if (end > (ends.empty() ? output.count : ends.back())) return "group overruns its parent" + at;
            qv_token t{};
            t.kind = QV_GROUP;
            t.delim = e.delim;
            t.span = t.open = t.close = e.span;
            // The header's index is kept for `close_until`, which fills in the extent that is
            // still zero in the pushed token.
            headers.push_back(result.tokens.size());
            ends.push_back(static_cast<std::size_t>(end));
            result.tokens.push_back(t);
            break;
        }
        default:
            return "bad entry kind " + std::to_string(e.kind) + at;
        }
    }
    // Groups that reach the end of the output have no later entry to close them.
    close_until(output.count);
    return std::nullopt;
}

std::optional<std::string> compile_error_message(const Stream &s) {
    // Nine tokens make up `::core::compile_error!` with a group and one literal: seven up to the
    // `!`, the group header, and the literal.
    if (s.tokens.size() != 9 || !is_punct(s, 0, ':') || !is_punct(s, 1, ':')) return std::nullopt;
    const qv_token &core = s.tokens[2];
    const qv_token &name = s.tokens[5];
    if (core.kind != QV_IDENT || token_text(s, core) != "core" || name.kind != QV_IDENT ||
        token_text(s, name) != "compile_error" || !is_punct(s, 6, '!') || s.tokens[7].kind != QV_GROUP ||
        s.tokens[8].kind != QV_LITERAL) {
        return std::nullopt;
    }
    // This is the literal as written, with its quotes and escapes.
    return std::string(token_text(s, s.tokens[8]));
}

std::optional<std::string> check_round_trip(const qv_input &input, const Stream &first, bool with_spans) {
    // A rejected input gives no function to expand again, so there is nothing more to check.
    if (compile_error_message(first)) return std::nullopt;
    const auto docs = added_docs(first, input.call_site);
    if (!docs) return "an accepted function without the added documentation";
    const Stream expected = with_docs_twice(first, docs->first, docs->second);

    // The argument goes in first and the item right behind it, since `arg_len` is what divides the
    // shared token array.
    Stream second_input;
    copy_tokens(input.tokens, input.arg_len, input.arena, second_input);
    // Copied tokens keep their span handles, which makes the two results comparable span by span.
    if (with_spans) {
        copy_tokens(first.tokens.data(), first.tokens.size(), first.arena.data(), second_input);
    } else {
        // Lexing the printed text hands out new handles from a separate table, so this way serves
        // comparison without spans.
        SpanTable spans;
        const std::string source = stream_source(first);
        if (auto error = lex(source, Origin::Item, second_input, spans)) {
            return "the printed function does not lex: " + error->to_string() + "\n" + source;
        }
    }
    // The pointers are taken once `second_input` is complete; appending to it later could move its
    // storage.
    qv_input again{};
    again.arena = second_input.arena.data();
    again.arena_len = second_input.arena.size();
    again.tokens = second_input.tokens.data();
    again.arg_len = input.arg_len;
    again.item_len = static_cast<std::uint32_t>(second_input.tokens.size() - input.arg_len);
    again.call_site = input.call_site;
    const Output output(qv_expand(&again));
    Stream second;
    // COPY entries index the second input, so `again` must be passed here and not `input`.
    if (auto error = resolve_output(*output, again, second)) return "second expansion: " + *error;
    // The first expansion was accepted, so a compile error at this point is a failure and not a
    // pass.
    if (auto message = compile_error_message(second)) return "the printed function is rejected: " + *message;
    return compare(expected, second, with_spans);
}

std::optional<std::string> check_expansion(const qv_input &input, const qv_output &output, bool text_round_trip) {
    Stream first;
    if (auto error = resolve_output(output, input, first)) return error;
    if (auto error = check_round_trip(input, first, true)) return error;
    // The text form runs after the form with spans has passed, so an error from the latter is
    // reported first.
    if (text_round_trip) return check_round_trip(input, first, false);
    return std::nullopt;
}

} // namespace qv::testhost
