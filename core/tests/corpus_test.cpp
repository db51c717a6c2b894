// Every function signature in real crate sources (Debian's packaged crates
// under /usr/share/cargo/registry, or QV_CORPUS_DIR) parses and prints back
// as the same tokens with the same spans.
#include "fn_sites.h"
#include "host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "arena.h"
#include "cursor.h"
#include "printer.h"
#include "syntax/signature.h"

namespace {

namespace fs = std::filesystem;
using qv::TokenIndex;
using qv::testhost::Origin;
using qv::testhost::SpanTable;
using qv::testhost::Stream;

// `unlexed` counts a subset of `files`. A signature adds at most one failure, because
// `check_signature` returns after the first.
struct Tally {
    std::size_t files = 0;
    std::size_t unlexed = 0;
    std::size_t signatures = 0;
    std::vector<std::string> failures;
};

// A span without a known range is shown as 0:0, so that reporting a failure cannot itself fail on
// it.
std::string where(const SpanTable &spans, const fs::path &file, qv::Span span) {
    const auto *r = spans.find(span);
    std::ostringstream s;
    s << file.string() << ':' << (r ? r->start.line : 0) << ':' << (r ? r->start.column : 0);
    return s.str();
}

// The entries of the output, without the none-delimited groups and in the
// notation `text@span`, and the same for the input run [begin, end).
std::vector<std::string> printed(const qv::Printer &out, const qv::Tokens &t) {
    std::vector<std::string> v;
    // The casts here and below are needed because `entries()` and `arena()` cannot be called on a
    // const printer. Both are only read.
    auto &entries = const_cast<qv::Printer &>(out).entries();
    for (const qv_out &e : entries) {
        std::string text;
        switch (e.kind) {
        // A copy is resolved to the text and span of the input token it names, so it compares
        // equal to that token in `source_run`.
        case QV_OUT_COPY: text = std::string(t.text(e.value)) + "@" + std::to_string(t.span(e.value)); break;
        case QV_OUT_IDENT:
            text = const_cast<qv::Printer &>(out).arena().substr(e.value, e.text_len) + "@" + std::to_string(e.span);
            break;
        case QV_OUT_PUNCT: text = std::string(1, static_cast<char>(e.value)) + "@" + std::to_string(e.span); break;
        case QV_OUT_GROUP: text = "group" + std::to_string(e.delim) + "@" + std::to_string(e.span); break;
        // Entries made by `source_run` contain an `@`, so this text matches none of them and an
        // unexpected kind fails the comparison.
        default: text = "?"; break;
        }
        v.push_back(text);
    }
    return v;
}

std::vector<std::string> source_run(const qv::Tokens &t, TokenIndex begin, TokenIndex end) {
    std::vector<std::string> v;
    for (TokenIndex i = begin; i < end; ++i) {
        // Skips the group's own entry only. Its contents follow in the same flat array and are
        // still visited.
        if (t.is_none_group(i)) continue;
        if (t.is_group(i)) {
            v.push_back("group" + std::to_string(t[i].delim) + "@" + std::to_string(t.span(i)));
        } else {
            v.push_back(std::string(t.text(i)) + "@" + std::to_string(t.span(i)));
        }
    }
    return v;
}

// Parses one signature that begins at `start` and must not reach past `scope_end`, then prints it
// and compares. The checks run in order, and each one relies on the earlier ones having passed.
void check_signature(const qv::TokenTable &table, const SpanTable &spans, const fs::path &file, TokenIndex start,
                     TokenIndex scope_end, Tally &tally) {
    const qv::Tokens &t = table.tokens();
    qv::ParseState state(t, SpanTable::kCallSite);
    qv::Cursor c(state, start, scope_end, SpanTable::kCallSite);
    qv::Arena arena;
    qv::syntax::SignatureContext context;
    context.allow_safe = true;
    context.allow_anonymous = true;
    ++tally.signatures;
    auto sig = qv::syntax::parse_signature(c, arena, context);
    const std::string at = where(spans, file, t.span(start));
    if (!sig.ok()) {
        const auto &m = sig.error().messages().front();
        tally.failures.push_back(at + ": " + m.text + " at " + where(spans, file, m.first));
        return;
    }
    // A parse can succeed and still stop too early. What follows a whole signature is the end of
    // the scope, a body in braces or a semicolon; anything else means that part of it was left
    // over.
    if (!c.eof() && !c.at_group(qv::Delim::Brace) && !c.at_punct(';')) {
        tally.failures.push_back(at + ": signature stops before " + where(spans, file, c.token_span(c.peek())));
        return;
    }
    // The parse state can record an unread token even though the parse returned a value, so it is
    // checked separately.
    if (state.has_unread) {
        tally.failures.push_back(at + ": unread token at " + where(spans, file, t.span(state.unread)));
        return;
    }
    qv::Printer out(t);
    qv::syntax::print_signature(sig.value(), out);
    // The cursor now stands just after the signature, so its position ends the input run to
    // compare with.
    if (printed(out, t) != source_run(t, start, c.position())) {
        tally.failures.push_back(at + ": printed tokens differ");
    }
}

void scan_file(const fs::path &file, Tally &tally) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    Stream stream;
    SpanTable spans;
    ++tally.files;
    // A file that does not lex is counted and left out, and does not fail the test.
    if (qv::testhost::lex(buffer.str(), Origin::Item, stream, spans)) {
        ++tally.unlexed;
        return;
    }
    const auto n = static_cast<TokenIndex>(stream.tokens.size());
    // The table is given pointers into `stream`, which stays alive and unchanged until the scan is
    // over.
    const qv::TokenTable table(stream.tokens.data(), stream.arena.data(), n);
    const qv::Tokens &t = table.tokens();
    qv::testhost::for_each_fn(t, n,
                              [&](TokenIndex, const std::vector<TokenIndex> &siblings, TokenIndex scope_end) {
                                  // The last sibling is the `fn` itself, so the list must not be
                                  // empty. The loop then steps back over the qualifiers directly
                                  // before it: with two of them, `k` drops by two and the parse
                                  // starts at the first.
                                  std::size_t k = siblings.size() - 1; // the `fn`
                                  while (k > 0 && qv::testhost::is_fn_qualifier(t, siblings[k - 1])) --k;
                                  check_signature(table, spans, file, siblings[k], scope_end, tally);
                              });
}

TEST(Corpus, EverySignatureParsesAndPrintsBack) {
    const char *dir = std::getenv("QV_CORPUS_DIR");
    const fs::path root = dir ? dir : "/usr/share/cargo/registry";
    std::error_code ec;
    // Without crate sources the test is skipped, not failed, so machines that lack them can still
    // run the suite.
    if (!fs::is_directory(root, ec)) GTEST_SKIP() << "no crate sources at " << root << " (install librust-*-dev)";
    Tally tally;
    // With `ec`, a root that cannot be opened gives an empty walk in place of an exception, and
    // the test then ends in the skip below.
    for (const auto &entry : fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec)) {
        if (entry.is_regular_file(ec) && entry.path().extension() == ".rs") scan_file(entry.path(), tally);
    }
    if (tally.signatures == 0) GTEST_SKIP() << "no function signatures under " << root;
    std::cout << "corpus: " << tally.files << " files (" << tally.unlexed << " not lexed), " << tally.signatures
              << " signatures, " << tally.failures.size() << " failures\n";
    // Lists at most 40 failures to keep the log readable. The summary above has the full count,
    // and a single failure is enough to fail the test.
    for (std::size_t k = 0; k < tally.failures.size() && k < 40; ++k) std::cout << "  " << tally.failures[k] << "\n";
    EXPECT_TRUE(tally.failures.empty());
}

} // namespace
