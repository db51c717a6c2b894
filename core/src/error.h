// Parse failures as values.
//
// A parse error is an ordered list of messages; each message carries its
// text, the spans of the first and last offending token and the thread that
// made it, since span handles are only meaningful on that thread.
#pragma once

#include <pthread.h>

#include <string>
#include <utility>
#include <vector>

#include "token.h"

namespace qv {

// The identity of a thread; <thread> would cost every file of the core a
// second of compile time for this one comparison.
struct ThreadId {
    pthread_t id;
    static ThreadId current() { return ThreadId{pthread_self()}; }
    bool operator==(const ThreadId &other) const { return pthread_equal(id, other.id) != 0; }
};

struct Message {
    std::string text;
    Span first;
    Span last;
    ThreadId thread;
};

class ParseError {
public:
    ParseError(std::string text, Span first, Span last)
        : messages_{Message{std::move(text), first, last, ThreadId::current()}} {}
    ParseError(std::string text, Span at) : ParseError(std::move(text), at, at) {}
    explicit ParseError(std::vector<Message> messages) : messages_(std::move(messages)) {}

    const std::vector<Message> &messages() const { return messages_; }

private:
    std::vector<Message> messages_;
};

// Either a value or a parse error. The error lives on the heap so that the
// success road stays one word wider than the value.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(ParseError error) : error_(new ParseError(std::move(error))) {}
    Result(Result &&other) noexcept : value_(std::move(other.value_)), error_(other.error_) { other.error_ = nullptr; }
    Result(const Result &) = delete;
    Result &operator=(const Result &) = delete;
    ~Result() { delete error_; }

    bool ok() const { return error_ == nullptr; }
    T &value() { return value_; }
    const T &value() const { return value_; }
    ParseError take_error() { return std::move(*error_); }
    const ParseError &error() const { return *error_; }

private:
    T value_{};
    // Owned; a raw pointer keeps <memory> out of every file of the core.
    ParseError *error_ = nullptr;
};

struct Unit {};
using Status = Result<Unit>;
inline Status ok() { return Unit{}; }

} // namespace qv

#define QV_CONCAT_(a, b) a##b
#define QV_CONCAT(a, b) QV_CONCAT_(a, b)

// Evaluates a Result and returns its error from the enclosing function.
#define QV_CHECK(expr)                                          \
    do {                                                        \
        auto qv_check_r_ = (expr);                              \
        if (!qv_check_r_.ok()) return qv_check_r_.take_error(); \
    } while (0)

// Declares `var` from a Result, returning the error from the enclosing function.
// The Result lives in a statement expression (g++ and clang++ both have them)
// so that its stack slot ends with it: recursive parsers use dozens of these,
// and function-scope temporaries would all stay alive in every frame.
#define QV_TRY(var, expr) QV_TRY_(QV_CONCAT(qv_try_r_, __LINE__), var, expr)
#define QV_TRY_(tmp, var, expr)                     \
    var = ({                                        \
        auto tmp = (expr);                          \
        if (!tmp.ok()) return tmp.take_error();     \
        std::move(tmp.value());                     \
    })
