# Integration tests: fixture crates compiled with cargo/rustc against the
# macro, checked for output, documentation, diagnostics and exported symbols.
# The fixtures share target/fixtures, so only the first run builds the macro.
set -euo pipefail
source scripts/lib.sh
ensure_packages g++ binutils
cargo test --quiet
