// Text forms of token streams and outputs. Both are first flattened into
// pieces (leaves, openers, closers, faults), so the notation and the source
// form share one walk, and a malformed output degrades to a visible fault
// instead of a crash.

#include <string>
#include <string_view>
#include <vector>

#include "host.h"

namespace qv::testhost {
namespace {

// Close pieces carry a span too, though only the range style prints it. A fault keeps the default
// span 0, which `notation` leaves out for that kind.
struct Piece {
    enum class Kind { Leaf, Open, Close, Fault };
    Kind kind;
    std::string text;  // leaf: as printed; open, close: delimiter; fault: description
    bool joint = false;
    qv_span span = 0;
};

// An unknown delimiter becomes visible text in the output, here and in `closer`, so a wrong value
// shows up at both ends of the group and the walk goes on.
std::string_view opener(std::uint8_t delim) {
    switch (delim) {
    case QV_PAREN: return "(";
    case QV_BRACE: return "{";
    case QV_BRACKET: return "[";
    case QV_NONE: return "\u00AB";
    default: return "<bad delimiter>";
    }
}

std::string_view closer(std::uint8_t delim) {
    switch (delim) {
    case QV_PAREN: return ")";
    case QV_BRACE: return "}";
    case QV_BRACKET: return "]";
    case QV_NONE: return "\u00BB";
    default: return "<bad delimiter>";
    }
}

Piece fault(std::string text) { return Piece{Piece::Kind::Fault, "<" + std::move(text) + ">"}; }

// Text at [offset, offset + len) of an arena, or nothing when out of it.
bool arena_text(const char *arena, std::size_t arena_len, std::size_t offset, std::size_t len,
                std::string &out) {
    // Testing the offset first keeps the subtraction from wrapping, and `offset + len` is never
    // computed, as it could overflow. With an arena of 10 bytes, offset 8 and length 3 fail
    // because 3 > 2, while offset 10 and length 0 pass as empty text.
    if (offset > arena_len || len > arena_len - offset) return false;
    out.assign(arena + offset, len);
    return true;
}

// Turns one non-group token into a leaf, or into a fault when its text lies outside the arena or
// its kind is not a leaf kind. Callers handle groups themselves; one that got here would come out
// as a bad kind.
Piece leaf_of(const qv_token &t, const char *arena, std::size_t arena_len) {
    std::string text;
    if (!arena_text(arena, arena_len, t.text, t.text_len, text)) return fault("bad text");
    switch (t.kind) {
    case QV_IDENT:
        if (t.flags & QV_FLAG_RAW) text = "r#" + text;
        break;
    case QV_PUNCT:
    case QV_LITERAL:
        break;
    default:
        return fault("bad kind " + std::to_string(t.kind));
    }
    // The joint flag counts for punctuation alone; on an identifier or literal it is ignored.
    bool joint = t.kind == QV_PUNCT && (t.flags & QV_FLAG_JOINT);
    return Piece{Piece::Kind::Leaf, std::move(text), joint, t.span};
}

// Closes groups as their ends are reached. Ends are clamped to the
// enclosing group so that a wrong extent cannot run past it.
class GroupStack {
public:
    // `end` is the number of entries in the whole stream and serves as the limit for groups at the
    // top level.
    explicit GroupStack(std::size_t end) : end_(end) {}

    void open(std::size_t at, std::uint32_t extent, std::uint8_t delim, qv_span close, std::vector<Piece> &out) {
        std::size_t limit = frames_.empty() ? end_ : frames_.back().end;
        // The extent counts the entries after the opener, nested ones included, so a group at
        // index 2 with extent 3 covers 3 to 5 and ends at 6. Widening before the addition keeps it
        // out of 32-bit arithmetic.
        std::size_t end = at + 1 + std::size_t{extent};
        if (end > limit) {
            // The caller has already pushed the opener, so this fault appears as the first thing
            // inside the group.
            out.push_back(fault("extent past its group"));
            end = limit;
        }
        frames_.push_back(Frame{end, delim, close});
    }

    void close_until(std::size_t at, std::vector<Piece> &out) {
        // Several groups can end at the same index, hence the loop, which closes the innermost
        // first. Clamping in `open` keeps an inner end from exceeding the outer one, so looking at
        // the top frame is enough. An empty group at index 4 has end 5 and closes before entry 5.
        while (!frames_.empty() && frames_.back().end <= at) {
            out.push_back(Piece{Piece::Kind::Close, std::string(closer(frames_.back().delim)), false,
                                frames_.back().close});
            frames_.pop_back();
        }
    }

private:
    struct Frame {
        std::size_t end;
        std::uint8_t delim;
        qv_span close;
    };
    std::size_t end_;
    std::vector<Frame> frames_;
};

void token_pieces(const qv_token *tokens, std::size_t count, const char *arena, std::size_t arena_len,
                  std::vector<Piece> &out) {
    GroupStack groups(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Groups that end here must close before this token is added, or the token would land
        // inside them.
        groups.close_until(i, out);
        const qv_token &t = tokens[i];
        if (t.kind != QV_GROUP) {
            out.push_back(leaf_of(t, arena, arena_len));
            continue;
        }
        out.push_back(Piece{Piece::Kind::Open, std::string(opener(t.delim)), false, t.open});
        groups.open(i, t.extent, t.delim, t.close, out);
    }
    // Closes what reaches the end of the stream. No frame can survive this call, since every end
    // was clamped to at most `count`.
    groups.close_until(count, out);
}

// Lexes text from an output entry and appends its pieces in place, with a lexing error shown as a
// fault. The pieces own their strings, so the local stream may go away on return.
void lexed_pieces(std::string_view text, std::vector<Piece> &out) {
    Stream lexed;
    if (auto error = lex_with_span(text, SpanTable::kLexed, lexed)) {
        out.push_back(fault("lex error " + error->to_string()));
        return;
    }
    token_pieces(lexed.tokens.data(), lexed.tokens.size(), lexed.arena.data(), lexed.arena.size(), out);
}

Piece copied_piece(const qv_out &e, const qv_input &input) {
    // A copy index counts through the argument's tokens and then the item's, which lie in one
    // array. With 1 argument token and 5 item tokens, 0 to 5 are valid and 6 is a fault.
    std::size_t count = std::size_t{input.arg_len} + input.item_len;
    if (e.value >= count) return fault("bad copy " + std::to_string(e.value));
    const qv_token &t = input.tokens[e.value];
    // A copy entry yields a single leaf. Groups in an output come from group entries, which carry
    // their own extent.
    if (t.kind == QV_GROUP) return fault("copy of group " + std::to_string(e.value));
    return leaf_of(t, input.arena, input.arena_len);
}

void output_entry(const qv_out &e, const qv_output &output, const qv_input &input, std::vector<Piece> &out) {
    std::string text;
    // Computed for all kinds but looked at only by those that carry text. For a copy or a
    // punctuation entry `value` is an index or a character, so the result means nothing there. A
    // `break` below leads to the shared bad-text fault.
    bool has_text = arena_text(output.arena, output.arena_len, e.value, e.text_len, text);
    switch (e.kind) {
    case QV_OUT_COPY:
        out.push_back(copied_piece(e, input));
        return;
    case QV_OUT_IDENT:
        if (!has_text) break;
        if (e.flags & QV_FLAG_RAW) text = "r#" + text;
        out.push_back(Piece{Piece::Kind::Leaf, std::move(text), false, e.span});
        return;
    case QV_OUT_PUNCT:
        // Only 1 to 0x7F passes, so the cast to `char` keeps the value and the piece is one ASCII
        // character.
        if (e.value == 0 || e.value >= 0x80) {
            out.push_back(fault("bad punct " + std::to_string(e.value)));
            return;
        }
        out.push_back(Piece{Piece::Kind::Leaf, std::string(1, static_cast<char>(e.value)),
                            (e.flags & QV_FLAG_JOINT) != 0, e.span});
        return;
    case QV_OUT_STRING:
        if (!has_text) break;
        out.push_back(Piece{Piece::Kind::Leaf, std::move(text), false, e.span});
        return;
    case QV_OUT_LEX:
        if (!has_text) break;
        lexed_pieces(text, out);
        return;
    default:
        out.push_back(fault("bad entry kind " + std::to_string(e.kind)));
        return;
    }
    out.push_back(fault("bad text"));
}

// Walks the entries as `token_pieces` walks tokens. An output group has a single span, which is
// used for both its opener and its closer.
std::vector<Piece> output_pieces(const qv_output &output, const qv_input &input) {
    std::vector<Piece> out;
    GroupStack groups(output.count);
    for (std::size_t i = 0; i < output.count; ++i) {
        groups.close_until(i, out);
        const qv_out &e = output.entries[i];
        if (e.kind != QV_OUT_GROUP) {
            output_entry(e, output, input, out);
            continue;
        }
        out.push_back(Piece{Piece::Kind::Open, std::string(opener(e.delim)), false, e.span});
        groups.open(i, e.extent, e.delim, e.span, out);
    }
    groups.close_until(output.count, out);
    return out;
}

std::string position_text(Position p) { return std::to_string(p.line) + ":" + std::to_string(p.column); }

// Joins the pieces with single spaces, marks joint punctuation with `~` and appends `@` and the
// span. A joint `+` at 1:3 followed by `=` at 1:4 reads `+~@1:3 =@1:4`.
std::string notation(const std::vector<Piece> &pieces, const SpanTable &spans, SpanStyle style) {
    std::string out;
    for (const Piece &p : pieces) {
        if (!out.empty()) out += ' ';
        out += p.text;
        if (p.joint) out += '~';
        bool shows_span = p.kind == Piece::Kind::Leaf || p.kind == Piece::Kind::Open ||
                          (p.kind == Piece::Kind::Close && style == SpanStyle::Range);
        if (shows_span && style != SpanStyle::None) out += "@" + render_span(spans, p.span, style);
    }
    return out;
}

std::string source_text(const std::vector<Piece> &pieces) {
    std::string out;
    // Starts true so that the text has no leading space.
    bool glued = true;
    for (const Piece &p : pieces) {
        if (!glued) out += ' ';
        out += p.text;
        // A joint character that ends a none group stays glued through the
        // `»`, as the lexer reads it.
        const bool none_close = p.kind == Piece::Kind::Close && p.text == closer(QV_NONE);
        // The closer of a none group leaves `glued` as the piece before it set it. A joint `+`
        // that ends such a group, followed by `=`, gives `+»=`, whereas a lone `+` gives `+ » =`.
        if (!none_close) glued = p.joint;
    }
    return out;
}

} // namespace

std::string render_span(const SpanTable &spans, qv_span span, SpanStyle style) {
    const SourceRange *range = spans.find(span);
    // A span missing from the table is printed by its number, which keeps it visible in a failed
    // comparison.
    if (range == nullptr) return "?" + std::to_string(span);
    switch (range->origin) {
    case Origin::CallSite: return "site";
    case Origin::Lexed: return "lex";
    case Origin::Argument:
    case Origin::Item: break;
    }
    // Item positions stand bare, as in `1:5`, and argument positions get a prefix, as in `arg1:5`,
    // so equal positions in the two texts stay apart.
    std::string out = range->origin == Origin::Argument ? "arg" : "";
    out += position_text(range->start);
    if (style == SpanStyle::Range) out += "-" + position_text(range->end);
    return out;
}

std::string render_tokens(const qv_token *tokens, std::size_t count, const char *arena, std::size_t arena_len,
                          const SpanTable &spans, SpanStyle style) {
    std::vector<Piece> pieces;
    token_pieces(tokens, count, arena, arena_len, pieces);
    return notation(pieces, spans, style);
}

std::string render_stream(const Stream &stream, const SpanTable &spans, SpanStyle style) {
    return render_tokens(stream.tokens.data(), stream.tokens.size(), stream.arena.data(), stream.arena.size(),
                         spans, style);
}

std::string render_output(const qv_output &output, const qv_input &input, const SpanTable &spans,
                          SpanStyle style) {
    return notation(output_pieces(output, input), spans, style);
}

std::string stream_source(const Stream &stream) {
    std::vector<Piece> pieces;
    token_pieces(stream.tokens.data(), stream.tokens.size(), stream.arena.data(), stream.arena.size(), pieces);
    return source_text(pieces);
}

std::string output_source(const qv_output &output, const qv_input &input) {
    return source_text(output_pieces(output, input));
}

std::string LexError::to_string() const {
    // Gives `arg1:2: message` for the argument, `lex 1:2: message` for lexed text and `1:2:
    // message` otherwise.
    std::string prefix = origin == Origin::Argument ? "arg" : origin == Origin::Lexed ? "lex " : "";
    return prefix + position_text(at) + ": " + message;
}

} // namespace qv::testhost
