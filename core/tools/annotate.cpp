// qv_annotate: puts `#[::quarvel_macros::corresponds(qv_NAME)]` on every
// function with a body in a Rust source file, for building real crates with
// the attribute on each of their functions.
//
//   qv_annotate [--extern-crate] IN.rs OUT.rs
//
// Prints the number of functions annotated. --extern-crate also adds
// `extern crate quarvel_macros;` after the file's inner attributes, which
// crates of the 2015 edition need for the `::quarvel_macros` path.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "fn_sites.h"
#include "host.h"
#include "token.h"

namespace {

using qv::TokenIndex;
using qv::testhost::Origin;
using qv::testhost::Position;
using qv::testhost::SpanTable;
using qv::testhost::Stream;

// Byte offsets of line:column positions (columns count characters).
class Offsets {
public:
    explicit Offsets(const std::string &text) : text_(text) {
        starts_.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') starts_.push_back(i + 1);
        }
    }

    std::size_t at(Position p) const {
        std::size_t i = p.line - 1 < starts_.size() ? starts_[p.line - 1] : text_.size();
        for (std::uint32_t col = 1; col < p.column && i < text_.size(); ++col) {
            ++i;
            while (i < text_.size() && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) ++i;
        }
        return i;
    }

private:
    const std::string &text_;
    std::vector<std::size_t> starts_;
};

struct Insertion {
    std::size_t offset;
    std::string text;
};

// The first token of the item's qualifiers and visibility: the siblings before
// `fn` walked back over `const async unsafe safe extern "abi" default` and
// `pub` / `pub(...)`.
TokenIndex item_start(const qv::Tokens &t, const std::vector<TokenIndex> &siblings) {
    std::size_t k = siblings.size() - 1;  // the `fn`
    while (k > 0 && (qv::testhost::is_fn_qualifier(t, siblings[k - 1]) || t.is_keyword(siblings[k - 1], "default"))) --k;
    if (k > 0 && t.is_keyword(siblings[k - 1], "pub")) {
        --k;
    } else if (k > 1 && t.is_group(siblings[k - 1], qv::Delim::Paren) && t.is_keyword(siblings[k - 2], "pub")) {
        k -= 2;
    }
    return siblings[k];
}

// The body of the function whose signature starts after the name at `i`: the
// first brace group outside angle brackets, before any `;`; else `end`.
TokenIndex find_body(const qv::Tokens &t, TokenIndex i, TokenIndex end) {
    int angles = 0;
    bool after_minus = false;
    for (; i < end; i = t.after(i)) {
        if (t.is_group(i, qv::Delim::Brace) && angles == 0) return i;
        if (t.is_punct(i, ';') && angles == 0) return end;
        // `->` is no closing angle bracket.
        if (t.is_punct(i, '<')) ++angles;
        if (t.is_punct(i, '>') && !after_minus && angles > 0) --angles;
        after_minus = t.is_punct(i, '-') && t.is_joint(i);
    }
    return end;
}

std::string native_name(const qv::Tokens &t, TokenIndex name) {
    return "qv_" + std::string(t.text(name));
}

// Where `extern crate` goes: after the leading inner attributes (inner doc
// comments included), else at the start.
std::size_t after_inner_attributes(const qv::Tokens &t, TokenIndex n, const SpanTable &spans,
                                   const Offsets &offsets) {
    std::size_t offset = 0;
    for (TokenIndex i = 0; i + 2 < n && t.is_punct(i, '#') && t.is_punct(i + 1, '!') &&
                           t.is_group(i + 2, qv::Delim::Bracket);
         i = t.after(i + 2)) {
        if (const auto *r = spans.find(t.span(i + 2))) offset = offsets.at(r->end);
    }
    return offset;
}

std::vector<Insertion> find_functions(const qv::Tokens &t, TokenIndex n, const SpanTable &spans,
                                      const Offsets &offsets) {
    std::vector<Insertion> found;
    qv::testhost::for_each_fn(t, n, [&](TokenIndex fn, const std::vector<TokenIndex> &siblings, TokenIndex scope_end) {
        if (find_body(t, fn + 2, scope_end) == scope_end) return;
        if (const auto *r = spans.find(t.span(item_start(t, siblings)))) {
            found.push_back({offsets.at(r->start), "#[::quarvel_macros::corresponds(" + native_name(t, fn + 1) + ")] "});
        }
    });
    return found;
}

} // namespace

int main(int argc, char **argv) {
    bool extern_crate = false;
    std::vector<std::string> paths;
    for (int k = 1; k < argc; ++k) {
        std::string arg = argv[k];
        if (arg == "--extern-crate") {
            extern_crate = true;
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() != 2) {
        std::cerr << "usage: qv_annotate [--extern-crate] IN.rs OUT.rs\n";
        return 2;
    }
    std::ifstream in(paths[0], std::ios::binary);
    if (!in) {
        std::cerr << "qv_annotate: cannot read " << paths[0] << "\n";
        return 1;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string source = buffer.str();

    Stream stream;
    SpanTable spans;
    if (auto error = qv::testhost::lex(source, Origin::Item, stream, spans)) {
        std::cerr << paths[0] << ":" << error->to_string() << "\n";
        return 1;
    }
    const auto n = static_cast<TokenIndex>(stream.tokens.size());
    const qv::TokenTable table(stream.tokens.data(), stream.arena.data(), n);
    const qv::Tokens &t = table.tokens();
    const Offsets offsets(source);

    std::vector<Insertion> insertions = find_functions(t, n, spans, offsets);
    const std::size_t functions = insertions.size();
    if (extern_crate) {
        insertions.insert(insertions.begin(),
                          {after_inner_attributes(t, n, spans, offsets), "\nextern crate quarvel_macros;\n"});
    }

    // Insertions come in source order; each one goes in before the text at its offset.
    std::string result;
    result.reserve(source.size() + insertions.size() * 48);
    std::size_t done = 0;
    for (const Insertion &ins : insertions) {
        result.append(source, done, ins.offset - done);
        result += ins.text;
        done = ins.offset;
    }
    result.append(source, done, std::string::npos);

    std::ofstream out(paths[1], std::ios::binary);
    out << result;
    if (!out) {
        std::cerr << "qv_annotate: cannot write " << paths[1] << "\n";
        return 1;
    }
    std::printf("%zu\n", functions);
    return 0;
}
