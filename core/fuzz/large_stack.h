// The compiler gives the core an 8 MiB stack, and the nesting limit keeps the
// core well inside it at -O2 (core/tests/nesting_test.cpp measures that).
// Sanitizer frames are several times larger, so each fuzz input runs on a
// thread with eight times the stack; anything deeper is still a crash.
#pragma once

#include <pthread.h>

#include <cstdio>
#include <cstdlib>

namespace qv::fuzz {

inline constexpr std::size_t kSanitizedStack = std::size_t{64} << 20;

template <class F>
void run_on_large_stack(F &&body) {
    struct Call {
        F *body;
        static void *run(void *arg) {
            (*static_cast<Call *>(arg)->body)();
            return nullptr;
        }
    } call{&body};
    pthread_attr_t attr;
    pthread_t thread;
    if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, kSanitizedStack) != 0 ||
        pthread_create(&thread, &attr, &Call::run, &call) != 0) {
        std::fputs("fuzz: cannot start a thread\n", stderr);
        std::abort();
    }
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

} // namespace qv::fuzz
