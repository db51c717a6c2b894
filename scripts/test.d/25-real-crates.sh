# Real crates nobody here wrote, with the attribute on every function with a
# body: each must build offline and its tests pass (tests/real/real_crates.py).
set -euo pipefail
source scripts/lib.sh
ensure_packages g++ cmake make python3 libgtest-dev
ensure_packages librust-serde-dev librust-regex-syntax-dev librust-memchr-dev librust-nom-dev \
    librust-hashbrown-dev librust-smallvec-dev
# Dev-dependencies of those crates, so that their tests build offline.
ensure_packages librust-quickcheck-dev librust-doc-comment-dev librust-bincode-dev librust-serde-derive-dev \
    librust-proptest-dev librust-fnv-dev librust-rand-dev librust-serde-test-dev
cmake -S core -B build/core -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/core -j"$(jobs_count)" --target qv_annotate
python3 tests/real/real_crates.py
