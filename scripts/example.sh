#!/usr/bin/env bash
# Builds the example crate and its documentation, and prints where the pages are.
set -euo pipefail
cd "$(dirname "$0")/../example"
# The example's own target dir, so that its old pages can be dropped: rustdoc
# merges a new search index into the one it finds, keeping stale aliases.
target_dir=$PWD/target
cargo build --target-dir "$target_dir"
rm -rf "$target_dir/doc"
cargo doc --no-deps --target-dir "$target_dir"
echo "documentation: $target_dir/doc/widget/index.html"
