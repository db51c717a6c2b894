// Rust source to flat tokens, following the compiler's own lexer for token
// boundaries, spacing and literal forms, and rejecting what it rejects before
// a macro would ever run. Identifiers accept any non-ASCII character that is
// not whitespace: a test host need not carry the XID tables.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "escape.h"
#include "host.h"

namespace qv::testhost {
namespace {

// Turns one source string into tokens appended to a caller's Stream, or returns the first error
// found and leaves the stream as it was. The whole text is first checked and decoded into code
// points with byte offsets; a Lexer then walks those with one cursor, choosing a scanner for each
// token from a few characters of lookahead. Scanners move the cursor and the line and column
// together, copy token text into the arena and get spans from a SpanMaker. Groups stay flat: the
// opening token is written at once and completed when its closer arrives, with a stack of open
// groups in between. Quoted literals are scanned for their end first and have their contents
// checked afterwards.
constexpr char32_t kEof = 0x110000;  // past every code point
constexpr char32_t kOpenNone = 0xAB;  // «
constexpr char32_t kCloseNone = 0xBB; // »
// This is 67,108,864 bytes, low enough for every byte offset kept in Decoded to fit in 32 bits.
constexpr std::size_t kMaxSource = std::size_t{64} << 20;
constexpr std::size_t kMaxRawHashes = 255;

bool is_whitespace(char32_t c) {
    switch (c) {
    case '\t': case '\n': case '\v': case '\f': case '\r': case ' ':
    case 0x85: case 0x200E: case 0x200F: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

bool is_hex_digit(char32_t c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The caller must have checked is_hex_digit first. Setting bit 0x20 folds upper case onto lower:
// 'F' (0x46) becomes 'f' (0x66), which gives 5 + 10 = 15.
std::uint32_t hex_value(char32_t c) {
    if (is_digit(c)) return c - '0';
    return (c | 0x20) - 'a' + 10;
}

// The two none-group delimiters are non-ASCII, so they have to be excluded here or they would be
// swallowed into names. Excluding kEof is what makes the identifier loops stop at the end of the
// source.
bool is_id_start(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    return c != kEof && c != kOpenNone && c != kCloseNone && !is_whitespace(c);
}

bool is_id_continue(char32_t c) { return is_id_start(c) || is_digit(c); }

// The range test comes before the cast, since narrowing a larger code point to char could turn it
// into an operator by accident.
bool is_op_char(char32_t c) {
    return c < 0x80 && std::string_view("=<>!~+-*/%^&|@.,;:#$?").find(static_cast<char>(c)) !=
                           std::string_view::npos;
}

// Zero means that `open` opens nothing; token() relies on this to recognise openers.
char32_t closer_of(char32_t open) {
    switch (open) {
    case '(': return ')';
    case '[': return ']';
    case '{': return '}';
    case kOpenNone: return kCloseNone;
    default: return 0;
    }
}

std::uint8_t delim_of(char32_t open) {
    switch (open) {
    case '(': return QV_PAREN;
    case '[': return QV_BRACKET;
    case '{': return QV_BRACE;
    default: return QV_NONE;
    }
}

bool is_closer(char32_t c) { return c == ')' || c == ']' || c == '}' || c == kCloseNone; }

// `c` as an error message quotes it: itself when printable ASCII.
std::string describe(char32_t c) {
    std::string out;
    if (c > ' ' && c < 0x7F) {
        out += static_cast<char>(c);
        return out;
    }
    static const char kHex[] = "0123456789abcdef";
    std::string digits;
    // Digits come out lowest first, so each goes in at the front: 0x7F gives 'f', then "7f". The
    // empty() test lets zero still produce one digit.
    for (char32_t v = c; v != 0 || digits.empty(); v >>= 4) digits.insert(digits.begin(), kHex[v & 0xF]);
    return "\\u{" + digits + "}";
}

// The source as code points, with the byte offset of each (and of the end).
struct Decoded {
    std::vector<char32_t> chars;
    // Holds one entry more than chars, so a range that ends at the end of the source can be looked
    // up like any other.
    std::vector<std::uint32_t> offsets;
};

// The length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t utf8_length(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) -> unsigned {
        // Past the end this yields 0x100, which is above every upper bound used below, so a
        // truncated sequence fails its continuation checks without separate length tests.
        return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0x100;
    };
    auto cont = [&](std::size_t k, unsigned lo, unsigned hi) { return byte(k) >= lo && byte(k) <= hi; };
    unsigned b0 = byte(0);
    if (b0 < 0x80) return 1;
    // Leads 0x80 to 0xC1 match no branch and end in 0: they are stray continuation bytes or would
    // begin overlong two-byte forms.
    if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1, 0x80, 0xBF) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        // After 0xE0 a second byte below 0xA0 would be an overlong form, and after 0xED one above
        // 0x9F would encode a surrogate.
        unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80;
        unsigned hi = b0 == 0xED ? 0x9F : 0xBF;
        return cont(1, lo, hi) && cont(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        // After 0xF0 a second byte below 0x90 would be overlong, and after 0xF4 one above 0x8F
        // would pass 0x10FFFF.
        unsigned lo = b0 == 0xF0 ? 0x90 : 0x80;
        unsigned hi = b0 == 0xF4 ? 0x8F : 0xBF;
        return cont(1, lo, hi) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

// Expects the length that utf8_length returned for the same index, and not 0. The mask strips the
// length bits from the lead and each later byte adds six bits: E2 82 AC gives 0x2, then 0x82, then
// 0x20AC.
char32_t utf8_decode(std::string_view s, std::size_t i, std::size_t len) {
    static const unsigned kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = static_cast<unsigned char>(s[i]) & kLeadMask[len];
    for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return c;
}

// Columns count code points, not bytes, and start at 1. A line feed belongs to the line it ends; a
// carriage return simply takes a column.
Position next_position(Position p, char32_t c) {
    if (c == '\n') return Position{p.line + 1, 1};
    return Position{p.line, p.column + 1};
}

std::optional<LexError> decode(std::string_view s, Origin origin, Decoded &out) {
    if (s.size() > kMaxSource) return LexError{"source too large", origin, Position{}};
    out.chars.reserve(s.size());
    out.offsets.reserve(s.size() + 1);
    Position at;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len = utf8_length(s, i);
        // `at` has been advanced over everything decoded so far, so it points at the first
        // malformed byte. This check covers the whole source before any token is made, so bad
        // UTF-8 is reported ahead of earlier lexical errors.
        if (len == 0) return LexError{"invalid UTF-8", origin, at};
        char32_t c = utf8_decode(s, i, len);
        out.chars.push_back(c);
        out.offsets.push_back(static_cast<std::uint32_t>(i));
        at = next_position(at, c);
        i += len;
    }
    out.offsets.push_back(static_cast<std::uint32_t>(s.size()));
    return std::nullopt;
}

// Gives tokens their spans: new entries in a table, or one fixed handle.
class SpanMaker {
public:
    SpanMaker(SpanTable &table, Origin origin) : table_(&table), origin_(origin) {}
    explicit SpanMaker(qv_span fixed) : fixed_(fixed) {}

    qv_span make(Position start, Position end) {
        // A null table_ selects the fixed-handle mode, in which the positions are ignored and
        // every token shares one span.
        return table_ ? table_->add(SourceRange{origin_, start, end}) : fixed_;
    }
    Origin origin() const { return table_ ? origin_ : Origin::Lexed; }

private:
    SpanTable *table_ = nullptr;
    Origin origin_ = Origin::Lexed;
    qv_span fixed_ = 0;
};

// How a quoted literal's contents are checked.
enum class Quoted { Char, Byte, Str, ByteStr, CStr };

bool is_byte_kind(Quoted q) { return q == Quoted::Byte || q == Quoted::ByteStr; }
bool is_char_kind(Quoted q) { return q == Quoted::Char || q == Quoted::Byte; }

// Keeps references to the decoded text and the stream, so both must outlive it. Scanners return
// false after recording an error through fail(), and nothing is undone here: tokens already
// written stay in the stream until lex or lex_with_span cuts them off.
class Lexer {
public:
    Lexer(std::string_view source, const Decoded &decoded, SpanMaker spans, Stream &out)
        : source_(source), chars_(decoded.chars), offsets_(decoded.offsets), spans_(spans), out_(out) {}

    std::optional<LexError> run() {
        while (peek() != kEof) {
            if (!token()) return error_;
        }
        if (!open_.empty()) {
            // The last entry is the innermost open group, so for `( [` the error names `[` and
            // points at it.
            const OpenGroup &g = open_.back();
            fail("unclosed delimiter `" + delim_text(g.closer, true) + "`", g.start);
            return error_;
        }
        return std::nullopt;
    }

private:
    struct OpenGroup {
        // An index rather than a pointer, because the token vector may reallocate while the
        // group's contents are pushed.
        std::size_t token;
        char32_t closer;
        Position start;
        qv_span open;
    };

    // --- reading ---------------------------------------------------------

    char32_t peek(std::size_t k = 0) const { return i_ + k < chars_.size() ? chars_[i_ + k] : kEof; }
    char32_t char_at(std::size_t j) const { return j < chars_.size() ? chars_[j] : kEof; }

    // Index and position advance together here, and position tracking depends on the cursor being
    // moved no other way. It stops at the end of the source, so callers may ask for more
    // characters than remain.
    void bump(std::size_t n = 1) {
        for (; n > 0 && i_ < chars_.size(); --n) at_ = next_position(at_, chars_[i_++]);
    }

    // The predicate must reject kEof, which peek() keeps returning at the end; otherwise this
    // would never finish.
    void eat_while(bool (*pred)(char32_t)) {
        while (pred(peek())) bump();
    }

    // Takes character indexes and converts them to bytes through the offset table. The result is a
    // view into the source, not a copy.
    std::string_view text(std::size_t from, std::size_t to) const {
        return source_.substr(offsets_[from], offsets_[to] - offsets_[from]);
    }

    // The position of char index j, counted on from a known one.
    Position position_of(std::size_t from, Position at, std::size_t j) const {
        // Walks from `from`, whose position must be `at`. Errors inside a literal use this, so
        // positions need not be stored for every character.
        for (std::size_t k = from; k < j; ++k) at = next_position(at, chars_[k]);
        return at;
    }

    // Returns false in every case, so a scanner can record the error and give up in one return
    // statement.
    bool fail(std::string message, Position at) {
        error_ = LexError{std::move(message), spans_.origin(), at};
        return false;
    }

    static std::string delim_text(char32_t closer, bool opening) {
        switch (closer) {
        case ')': return opening ? "(" : ")";
        case ']': return opening ? "[" : "]";
        case '}': return opening ? "{" : "}";
        default: return opening ? "\u00AB" : "\u00BB";
        }
    }

    // --- writing ---------------------------------------------------------

    std::size_t push(std::uint8_t kind, std::uint8_t flags, std::string_view text, qv_span span) {
        qv_token t{};
        t.kind = kind;
        t.flags = flags;
        // Text is referred to by arena offset and length, so growth of the arena does not disturb
        // earlier tokens. The offset has to be read before the append below.
        t.text = static_cast<std::uint32_t>(out_.arena.size());
        t.text_len = static_cast<std::uint32_t>(text.size());
        t.span = span;
        out_.arena.append(text);
        out_.tokens.push_back(t);
        return out_.tokens.size() - 1;
    }

    void push_punct(char c, bool joint, qv_span span) {
        push(QV_PUNCT, joint ? QV_FLAG_JOINT : 0, std::string_view(&c, 1), span);
    }

    // Call this with the cursor just past the literal, suffix included: both the text and the span
    // run from the start up to the cursor.
    bool push_literal(std::size_t start, Position at) {
        push(QV_LITERAL, 0, text(start, i_), spans_.make(at, at_));
        return true;
    }

    // --- tokens ----------------------------------------------------------

    bool token() {
        char32_t c = peek();
        if (is_whitespace(c)) {
            bump();
            return true;
        }
        if (c == '/' && peek(1) == '/') return line_comment();
        if (c == '/' && peek(1) == '*') return block_comment();
        if (c == 'r' && peek(1) == '#' && is_id_start(peek(2))) return raw_ident();
        if (c == 'r' && (peek(1) == '#' || peek(1) == '"')) return raw_string(1, Quoted::Str);
        if (c == 'b' && peek(1) == '\'') return char_literal(1, Quoted::Byte);
        if ((c == 'b' || c == 'c') && peek(1) == '"')
            return string_literal(1, c == 'b' ? Quoted::ByteStr : Quoted::CStr);
        if ((c == 'b' || c == 'c') && peek(1) == 'r' && (peek(2) == '"' || peek(2) == '#'))
            return raw_string(2, c == 'b' ? Quoted::ByteStr : Quoted::CStr);
        if (is_id_start(c)) return ident();
        if (is_digit(c)) return number();
        if (c == '\'') return lifetime_or_char();
        if (c == '"') return string_literal(0, Quoted::Str);
        // A nonzero closer means `c` is one of the openers.
        if (closer_of(c) != 0) return open_group(c);
        if (is_closer(c)) return close_group(c);
        // Has to precede the punctuation test, since `$` is itself an operator character.
        if (dollar_crate_at(i_)) return dollar_crate();
        if (is_op_char(c)) return punct();
        return fail("unknown start of token: " + describe(c), at_);
    }

    bool ident() {
        std::size_t start = i_;
        Position at = at_;
        bump();
        eat_while(is_id_continue);
        std::string_view name = text(start, i_);
        // Edition 2021 reserves every other prefix on literals and `#`.
        if (peek() == '#' || peek() == '"' || peek() == '\'')
            return fail("prefix `" + std::string(name) + "` is unknown", at);
        push(QV_IDENT, 0, name, spans_.make(at, at_));
        return true;
    }

    // The compiler rejects r#self, r#_ and the like yet still hands them
    // over, so they are accepted here for tests to reach the core with.
    bool raw_ident() {
        // The span starts at the `r`, but the text starts after `r#`; the raw flag is what records
        // the prefix.
        Position at = at_;
        bump(2);
        std::size_t start = i_;
        // token() has already seen that this character can start a name.
        bump();
        eat_while(is_id_continue);
        push(QV_IDENT, QV_FLAG_RAW, text(start, i_), spans_.make(at, at_));
        return true;
    }

    bool dollar_crate_at(std::size_t j) const {
        static constexpr std::u32string_view kWord = U"$crate";
        for (std::size_t k = 0; k < kWord.size(); ++k) {
            if (char_at(j + k) != kWord[k]) return false;
        }
        // The word must end here, so `$crates` is read as `$` followed by an ordinary identifier.
        return !is_id_continue(char_at(j + kWord.size()));
    }

    bool dollar_crate() {
        Position at = at_;
        // Six is the length of `$crate`. The whole word becomes a single identifier whose text
        // includes the dollar sign.
        bump(6);
        push(QV_IDENT, 0, "$crate", spans_.make(at, at_));
        return true;
    }

    // Whether a punctuation token starts at j: the compiler marks a
    // punctuation character joint exactly when one follows it directly.
    bool punct_starts_at(std::size_t j) const {
        char32_t c = char_at(j);
        if (!is_op_char(c)) return false;
        // A slash that begins a comment is not punctuation, so the plus in `+//` is not joint.
        if (c == '/' && (char_at(j + 1) == '/' || char_at(j + 1) == '*')) return false;
        return !dollar_crate_at(j);
    }

    // A macro_rules fragment keeps the spacing its last token had where the
    // fragment was written, so punctuation that ends a none group is joint
    // when punctuation follows the group: `«Vec<u8>»=` gives a joint `>`.
    // Before a group it is alone, as before `$x` in a macro body.
    bool punct() {
        Position at = at_;
        char c = static_cast<char>(peek());
        bump();
        // Looks ahead without moving the cursor, as the skipped closers still have to be handled
        // by close_group.
        std::size_t next = i_;
        while (char_at(next) == kCloseNone) ++next;
        push_punct(c, punct_starts_at(next), spans_.make(at, at_));
        return true;
    }

    bool open_group(char32_t c) {
        Position at = at_;
        bump();
        qv_span open = spans_.make(at, at_);
        // The group is pushed before its contents, with the opener's span standing in for the full
        // one. The close span, full span and extent are set by close_group.
        std::size_t index = push(QV_GROUP, 0, {}, open);
        out_.tokens[index].delim = delim_of(c);
        open_.push_back(OpenGroup{index, closer_of(c), at, open});
        return true;
    }

    bool close_group(char32_t c) {
        Position at = at_;
        if (open_.empty()) return fail("unexpected closing delimiter: `" + delim_text(c, false) + "`", at);
        // The closer must match the innermost group; outer groups are not searched, so `([)` fails
        // at the `)`.
        if (open_.back().closer != c)
            return fail("mismatched closing delimiter: `" + delim_text(c, false) + "`", at);
        bump();
        // A copy, since the reference from back() would dangle after the pop.
        OpenGroup g = open_.back();
        open_.pop_back();
        qv_token &t = out_.tokens[g.token];
        t.open = g.open;
        t.close = spans_.make(at, at_);
        t.span = spans_.make(g.start, at_);
        // Counts every token pushed since the opener, nested ones included, while closers push
        // none. `(a [b])` puts the outer group at index 0 and ends with four tokens, so its extent
        // is 4 - 0 - 1 = 3: `a`, the inner group and `b`.
        t.extent = static_cast<std::uint32_t>(out_.tokens.size() - g.token - 1);
        return true;
    }

    // --- comments --------------------------------------------------------

    enum class DocStyle { None, Outer, Inner };

    bool line_comment() {
        Position at = at_;
        bump(2);
        // `//!` is inner and `///` is outer, but four or more slashes make a plain comment. The
        // third character is part of the marker, so the text starts one further on.
        DocStyle style = peek() == '!'                      ? DocStyle::Inner
                         : peek() == '/' && peek(1) != '/' ? DocStyle::Outer
                                                            : DocStyle::None;
        std::size_t start = i_ + (style == DocStyle::None ? 0 : 1);
        while (peek() != '\n' && peek() != kEof) bump();
        if (style == DocStyle::None) return true;
        // The line feed is left unread, so doc_comment is told about it separately; without that,
        // the CR of a CR LF ending would look like a lone one.
        return doc_comment(style, text(start, i_), peek() == '\n', at);
    }

    bool block_comment() {
        Position at = at_;
        bump(2);
        DocStyle style = peek() == '!' ? DocStyle::Inner
                         : peek() == '*' && peek(1) != '*' && peek(1) != '/' ? DocStyle::Outer
                                                                               : DocStyle::None;
        std::size_t start = i_ + (style == DocStyle::None ? 0 : 1);
        for (std::size_t depth = 1; depth > 0;) {
            if (peek() == kEof) return fail("unterminated block comment", at);
            if (peek() == '/' && peek(1) == '*') {
                ++depth;
                bump(2);
            } else if (peek() == '*' && peek(1) == '/') {
                --depth;
                bump(2);
            } else {
                bump();
            }
        }
        if (style == DocStyle::None) return true;
        return doc_comment(style, text(start, i_ - 2), false, at);
    }

    // `#` (`!`) `[doc = "text"]`, every token with the comment's span.
    bool doc_comment(DocStyle style, std::string_view raw, bool before_lf, Position at) {
        std::string body;
        // Runs before anything is pushed, so a rejected comment writes no tokens of its own.
        if (!normalize_newlines(raw, before_lf, body)) return fail("bare CR not allowed in doc comment", at);
        qv_span span = spans_.make(at, at_);
        push_punct('#', false, span);
        if (style == DocStyle::Inner) push_punct('!', false, span);
        std::size_t group = push(QV_GROUP, 0, {}, span);
        // This reference is valid only until the next push, which may reallocate the vector, so
        // every group field is filled in first.
        qv_token &g = out_.tokens[group];
        g.delim = QV_BRACKET;
        g.open = span;
        g.close = span;
        // The three tokens pushed below: `doc`, `=` and the literal. This number must change with
        // them.
        g.extent = 3;
        push(QV_IDENT, 0, "doc", span);
        push_punct('=', false, span);
        push(QV_LITERAL, 0, doc_literal(body), span);
        return true;
    }

    // CR LF as LF, as the compiler reads source files; false on a lone CR.
    // `before_lf`: the text is followed by a line feed.
    static bool normalize_newlines(std::string_view raw, bool before_lf, std::string &out) {
        for (std::size_t k = 0; k < raw.size(); ++k) {
            // For the last character there is nothing more to look at, so before_lf answers
            // instead. A CR that passes is simply not copied: "a\r\n" becomes "a\n", and "a\r"
            // before a line feed becomes "a".
            bool lf_next = k + 1 < raw.size() ? raw[k + 1] == '\n' : before_lf;
            if (raw[k] != '\r') {
                out += raw[k];
            } else if (!lf_next) {
                return false;
            }
        }
        return true;
    }

    // The compiler escapes doc text char by char, which also escapes `'`.
    static std::string doc_literal(std::string_view body) {
        std::string plain = string_literal_source(body);
        std::string out;
        out.reserve(plain.size());
        for (char c : plain) {
            if (c == '\'') out += '\\';
            out += c;
        }
        return out;
    }

    // --- numbers ---------------------------------------------------------

    bool eat_digits(bool (*digit)(char32_t)) {
        // Underscores are consumed but do not count as digits, so `0x_` consumes the underscore
        // and still returns false.
        bool any = false;
        for (; digit(peek()) || peek() == '_'; bump()) any = any || peek() != '_';
        return any;
    }

    bool eat_exponent() {
        if (peek() == '-' || peek() == '+') bump();
        return eat_digits(is_digit);
    }

    // Accepts any identifier as a suffix. It stays part of the literal's text, and nothing here
    // checks that it names a type.
    void eat_suffix() {
        if (!is_id_start(peek())) return;
        bump();
        eat_while(is_id_continue);
    }

    bool number() {
        std::size_t start = i_;
        Position at = at_;
        unsigned base = 10;
        bool first_zero = peek() == '0';
        bump();
        if (first_zero && (peek() == 'b' || peek() == 'o' || peek() == 'x')) {
            base = peek() == 'b' ? 2 : peek() == 'o' ? 8 : 16;
            bump();
            // Binary and octal literals read all decimal digits here, so that `0b12` is one bad
            // literal instead of `0b1` followed by `2`; the loop near the end rejects the wrong
            // digit.
            if (!eat_digits(base == 16 ? is_hex_digit : is_digit))
                return fail("no valid digits found for number", at);
        } else {
            eat_digits(is_digit);
        }
        std::size_t digits_end = i_;
        bool is_float = false;
        bool empty_exponent = false;
        // `1.foo()`, `1..2` and `1._x` keep the dot out of the literal.
        if (peek() == '.' && peek(1) != '.' && !is_id_start(peek(1))) {
            bump();
            is_float = true;
            if (is_digit(peek())) {
                eat_digits(is_digit);
                if (peek() == 'e' || peek() == 'E') {
                    bump();
                    empty_exponent = !eat_exponent();
                }
            }
        } else if (peek() == 'e' || peek() == 'E') {
            bump();
            is_float = true;
            empty_exponent = !eat_exponent();
        }
        eat_suffix();
        // Reported after the suffix is consumed and before the base check, so `0b1e` complains
        // about its exponent.
        if (empty_exponent) return fail("expected at least one digit in exponent", at);
        if (is_float && base != 10) {
            const char *name = base == 2 ? "binary" : base == 8 ? "octal" : "hexadecimal";
            return fail(std::string(name) + " float literal is not supported", at);
        }
        if (base == 2 || base == 8) {
            // Starts after the two-character base prefix and stops before any suffix. In `0b12`
            // the `2` fails because 2 >= 2, and the error points at that digit.
            for (std::size_t j = start + 2; j < digits_end; ++j) {
                if (chars_[j] != '_' && chars_[j] - '0' >= base)
                    return fail("invalid digit for a base " + std::to_string(base) + " literal",
                                position_of(start, at, j));
            }
        }
        return push_literal(start, at);
    }

    // --- quoted literals -------------------------------------------------

    bool lifetime_or_char() {
        std::size_t start = i_;
        Position at = at_;
        char32_t first = peek(1);
        // A quote two characters on means a one-character literal: `'a'` is a character and `'a` a
        // lifetime. An escape such as `'\n'` goes to char_literal as well, since a backslash
        // cannot start a name.
        bool can_be_lifetime = peek(2) != '\'' && (is_id_start(first) || is_digit(first));
        if (!can_be_lifetime) return char_literal(0, Quoted::Char);
        if (first == 'r' && peek(2) == '#' && is_id_start(peek(3))) {
            bump(3);
            std::size_t name = i_;
            eat_while(is_id_continue);
            return push_lifetime(text(name, i_), true, at);
        }
        bump(2);
        eat_while(is_id_continue);
        if (peek() == '\'') {
            // `'ab'`: a character literal of several characters.
            bump();
            // The content holds at least two characters, because a quote directly after the first
            // was ruled out above. check_char therefore reports that only one codepoint is
            // allowed.
            std::size_t content_end = i_ - 1;
            eat_suffix();
            return check_char(start + 1, content_end, Quoted::Char, at, start) && push_literal(start, at);
        }
        // Comes after the closing-quote test, so `'12'` is reported as a character literal with
        // too much in it and `'12` as a bad lifetime.
        if (is_digit(first)) return fail("lifetimes cannot start with a number", at);
        return push_lifetime(text(start + 1, i_), false, at);
    }

    // An apostrophe joint to the name, both spanning the whole lifetime.
    bool push_lifetime(std::string_view name, bool raw, Position at) {
        qv_span span = spans_.make(at, at_);
        push_punct('\'', true, span);
        push(QV_IDENT, raw ? QV_FLAG_RAW : 0, name, span);
        return true;
    }

    bool char_literal(std::size_t prefix, Quoted kind) {
        std::size_t start = i_;
        Position at = at_;
        // Skips the prefix letter, if there is one, and the opening quote.
        bump(prefix + 1);
        std::size_t content = i_;
        if (!scan_char_body()) {
            return fail(kind == Quoted::Byte ? "unterminated byte constant" : "unterminated character literal",
                        at);
        }
        // The index of the closing quote, which the scan has just passed; it has to be taken
        // before the suffix moves the cursor.
        std::size_t content_end = i_ - 1;
        eat_suffix();
        return check_char(content, content_end, kind, at, start) && push_literal(start, at);
    }

    // Up to and past the closing quote; false when the literal is cut off
    // (by a line end or what looks like a comment).
    bool scan_char_body() {
        // Takes any single unescaped character followed by a quote. Without it `'/'` would be cut
        // off by the slash test below, and `'''` would end as an empty literal instead of reaching
        // check_char, which asks for the quote to be escaped.
        if (peek(1) == '\'' && peek() != '\\') {
            bump(2);
            return true;
        }
        for (;;) {
            char32_t c = peek();
            if (c == '\'') {
                bump();
                return true;
            }
            if (c == '/' || c == kEof || (c == '\n' && peek(1) != '\'')) return false;
            // Steps over the character after a backslash, so the quote in `\'` does not end the
            // literal.
            bump(c == '\\' ? 2 : 1);
        }
    }

    bool string_literal(std::size_t prefix, Quoted kind) {
        std::size_t start = i_;
        Position at = at_;
        bump(prefix + 1);
        std::size_t content = i_;
        for (;;) {
            char32_t c = peek();
            if (c == kEof) return fail("unterminated double quote string", at);
            if (c == '"') break;
            // Only an escaped backslash or quote needs to be skipped as a pair to find the real
            // end: in `"a\\"` the second backslash must not hide the closing quote. Other escapes
            // are left to check_string.
            bump(c == '\\' && (peek(1) == '\\' || peek(1) == '"') ? 2 : 1);
        }
        std::size_t content_end = i_;
        bump();
        eat_suffix();
        return check_string(content, content_end, kind, at, start) && push_literal(start, at);
    }

    bool raw_string(std::size_t prefix, Quoted kind) {
        std::size_t start = i_;
        Position at = at_;
        bump(prefix);
        std::size_t hashes = 0;
        for (; peek() == '#'; bump()) ++hashes;
        if (hashes > kMaxRawHashes)
            return fail("too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols", at);
        // Points at the offending character, unlike the other failures here, which point at the
        // start of the literal.
        if (peek() != '"')
            return fail("found invalid character; only `#` is allowed in raw string delimitation", at_);
        bump();
        std::size_t content = i_;
        // A quote followed by too few hashes is content: `r##"a"#b"##` contains `a"#b`.
        while (!(peek() == '"' && closes_raw(hashes))) {
            if (peek() == kEof) return fail("unterminated raw string", at);
            bump();
        }
        std::size_t content_end = i_;
        // The closing quote plus its hashes.
        bump(hashes + 1);
        eat_suffix();
        return check_raw(content, content_end, kind, at, start) && push_literal(start, at);
    }

    // Assumes the cursor is on a quote. With no hashes the loop does not run and any quote closes
    // the string.
    bool closes_raw(std::size_t hashes) const {
        for (std::size_t k = 1; k <= hashes; ++k) {
            if (peek(k) != '#') return false;
        }
        return true;
    }

    // --- literal contents ------------------------------------------------

    // One character or escape, read at j; `value` is empty for a line
    // continuation. Reports and returns false on a bad escape.
    bool unit(std::size_t &j, std::size_t end, Quoted kind, std::optional<char32_t> &value, Position at,
              std::size_t start) {
        if (chars_[j] != '\\') {
            value = chars_[j++];
            return true;
        }
        // Remembers the backslash, so every escape error is reported there even though `j` moves
        // on.
        std::size_t esc = j;
        auto bad = [&](const std::string &message) { return fail(message, position_of(start, at, esc)); };
        char32_t c = j + 1 < end ? chars_[j + 1] : kEof;
        j += 2;
        switch (c) {
        case 'n': value = '\n'; return true;
        case 'r': value = '\r'; return true;
        case 't': value = '\t'; return true;
        case '\\': value = '\\'; return true;
        case '0': value = 0; return true;
        case '\'': value = '\''; return true;
        case '"': value = '"'; return true;
        case 'x': {
            // The bound is the end of the contents, not of the source, so an escape cannot borrow
            // the closing quote or what follows it.
            if (j + 2 > end || !is_hex_digit(chars_[j]) || !is_hex_digit(chars_[j + 1]))
                return bad("invalid hex escape");
            char32_t v = hex_value(chars_[j]) * 16 + hex_value(chars_[j + 1]);
            j += 2;
            // Character and string literals stop at `\x7F`; the byte and C string kinds take the
            // full range to `\xFF`.
            if (v > 0x7F && (kind == Quoted::Char || kind == Quoted::Str)) return bad("out of range hex escape");
            value = v;
            return true;
        }
        case 'u':
            if (is_byte_kind(kind)) return bad("unicode escape in byte string");
            return unicode_escape(j, end, value, bad);
        case '\n':
            if (is_char_kind(kind)) return bad("unknown character escape");
            // A line continuation drops the line break and all the blanks and breaks that follow,
            // leaving no value. Character kinds were refused just above, which is why check_char
            // can read its value without testing for one.
            while (j < end && (chars_[j] == ' ' || chars_[j] == '\t' || chars_[j] == '\n' || chars_[j] == '\r'))
                ++j;
            value.reset();
            return true;
        default:
            return bad("unknown character escape: `" + describe(c) + "`");
        }
    }

    template <class Bad>
    bool unicode_escape(std::size_t &j, std::size_t end, std::optional<char32_t> &value, Bad &bad) {
        // On entry `j` is just past the `u`; on success it is left just past the closing brace.
        if (j >= end || chars_[j] != '{') return bad("incorrect unicode escape sequence");
        ++j;
        if (j < end && chars_[j] == '_') return bad("invalid start of unicode escape: `_`");
        char32_t v = 0;
        std::size_t digits = 0;
        for (;; ++j) {
            if (j >= end) return bad("unterminated unicode escape");
            char32_t c = chars_[j];
            if (c == '}') break;
            if (c == '_') continue;
            if (!is_hex_digit(c)) return bad("invalid character in unicode escape: `" + describe(c) + "`");
            if (++digits > 6) return bad("overlong unicode escape");
            v = v * 16 + hex_value(c);
        }
        ++j;
        if (digits == 0) return bad("empty unicode escape");
        if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return bad("invalid unicode character escape");
        value = v;
        return true;
    }

    bool check_char(std::size_t content, std::size_t end, Quoted kind, Position at, std::size_t start) {
        if (content == end) return fail("empty character literal", at);
        std::size_t j = content;
        std::optional<char32_t> value;
        // Has to be read before unit() moves `j`. A decoded value alone cannot tell `\n`, which is
        // allowed, from a literal line feed, which is not.
        bool escaped = chars_[j] == '\\';
        if (!unit(j, end, kind, value, at, start)) return false;
        // unit() consumed one character or escape, so anything left over means there is more than
        // one.
        if (j != end) return fail("character literal may only contain one codepoint", at);
        char32_t c = *value;
        if (!escaped && (c == '\'' || c == '\n' || c == '\r' || c == '\t'))
            return fail("character constant must be escaped: `" + describe(c) + "`", at);
        // Applies to characters written directly; an escape such as `\xFF` is a valid byte.
        if (!escaped && kind == Quoted::Byte && c >= 0x80) return fail("non-ASCII character in byte literal", at);
        return true;
    }

    bool check_string(std::size_t content, std::size_t end, Quoted kind, Position at, std::size_t start) {
        for (std::size_t j = content; j < end;) {
            std::size_t here = j;
            bool escaped = chars_[j] == '\\';
            std::optional<char32_t> value;
            if (!unit(j, end, kind, value, at, start)) return false;
            if (!value) continue;
            // The error points at `here`, the start of this unit, because unit() has already moved
            // `j` past it.
            if (!escaped && kind == Quoted::ByteStr && *value >= 0x80)
                return fail("non-ASCII character in byte string literal", position_of(start, at, here));
            if (kind == Quoted::CStr && *value == 0)
                return fail("null characters in C string literals are not supported", position_of(start, at, here));
        }
        return true;
    }

    // Raw contents have no escapes, so each character is tested as it stands and a backslash has
    // no special meaning.
    bool check_raw(std::size_t content, std::size_t end, Quoted kind, Position at, std::size_t start) {
        for (std::size_t j = content; j < end; ++j) {
            if (kind == Quoted::ByteStr && chars_[j] >= 0x80)
                return fail("non-ASCII character in raw byte string literal", position_of(start, at, j));
            if (kind == Quoted::CStr && chars_[j] == 0)
                return fail("null characters in C string literals are not supported", position_of(start, at, j));
        }
        return true;
    }

    std::string_view source_;
    const std::vector<char32_t> &chars_;
    const std::vector<std::uint32_t> &offsets_;
    SpanMaker spans_;
    Stream &out_;
    std::size_t i_ = 0;
    Position at_;
    std::vector<OpenGroup> open_;
    std::optional<LexError> error_;
};

std::optional<LexError> lex_into(std::string_view source, SpanMaker spans, Stream &out) {
    // Lives until run() returns, as the Lexer refers to it instead of copying it.
    Decoded decoded;
    if (auto error = decode(source, spans.origin(), decoded)) return error;
    return Lexer(source, decoded, spans, out).run();
}

} // namespace

std::optional<LexError> lex(std::string_view source, Origin origin, Stream &out, SpanTable &spans) {
    // The stream may already hold earlier tokens, so the sizes on entry mark where this call's
    // output begins. On error everything is cut back to them, spans included, and the caller sees
    // no partial result.
    std::size_t arena = out.arena.size();
    std::size_t tokens = out.tokens.size();
    std::size_t table = spans.size();
    auto error = lex_into(source, SpanMaker(spans, origin), out);
    if (error) {
        out.arena.resize(arena);
        out.tokens.resize(tokens);
        spans.truncate(table);
    }
    return error;
}

std::optional<LexError> lex_with_span(std::string_view source, qv_span span, Stream &out) {
    std::size_t arena = out.arena.size();
    std::size_t tokens = out.tokens.size();
    // Every token gets the same handle and no table entries are made, so on failure just the arena
    // and the tokens need cutting back. Errors carry Origin::Lexed with positions counted within
    // this source.
    auto error = lex_into(source, SpanMaker(span), out);
    if (error) {
        out.arena.resize(arena);
        out.tokens.resize(tokens);
    }
    return error;
}

} // namespace qv::testhost
