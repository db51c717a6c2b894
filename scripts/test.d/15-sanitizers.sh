# The core's unit tests built with AddressSanitizer, LeakSanitizer and UBSan
# (clang), so that an out-of-bounds read, a leak or undefined behaviour fails
# the run even where the result looks right.
set -euo pipefail
source scripts/lib.sh
ensure_packages clang-14 cmake make libgtest-dev unicode-data
cmake -S core -B build/core-sanitize -DQV_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build build/core-sanitize -j"$(jobs_count)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/core-sanitize --output-on-failure -j"$(jobs_count)"
