# C++ unit tests of the core, through the test host.
set -euo pipefail
source scripts/lib.sh
ensure_packages g++ cmake make libgtest-dev unicode-data
cmake -S core -B build/core -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/core -j"$(jobs_count)"
ctest --test-dir build/core --output-on-failure -j"$(jobs_count)"
