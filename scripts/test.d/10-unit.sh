# C++ unit tests of the core, through the test host.
set -euo pipefail
source scripts/lib.sh
ensure_packages g++ cmake make libgtest-dev unicode-data
# Real crate sources for the corpus test: every signature in them must print back.
ensure_packages librust-serde-dev librust-regex-syntax-dev librust-memchr-dev librust-nom-dev librust-hashbrown-dev
cmake -S core -B build/core -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/core -j"$(jobs_count)"
ctest --test-dir build/core --output-on-failure -j"$(jobs_count)"
