#!/usr/bin/env bash
# Runs every test of the project: each scripts/test.d/*.sh in name order.
# Each part installs what it needs on a machine that lacks it (Debian).
set -euo pipefail
cd "$(dirname "$0")/.."
failed=()
for part in scripts/test.d/*.sh; do
    echo "=== ${part#scripts/test.d/}"
    if ! bash "$part"; then
        failed+=("$part")
    fi
done
if ((${#failed[@]})); then
    echo "failed: ${failed[*]}" >&2
    exit 1
fi
echo "all test parts passed"
