#!/usr/bin/env bash
# Builds the fuzz targets with libFuzzer, AddressSanitizer and UBSan into
# OUT (default build/fuzz under the repository root).
# Usage: core/fuzz/build.sh [OUT]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$root/build/fuzz}"
mkdir -p "$out/obj"
cxx="${CXX_FUZZ:-clang++-14}"
# _GLIBCXX_SANITIZE_VECTOR: a read past a vector's size but within its
# capacity (a token list read past its end) is a report too.
flags=(-std=c++20 -g -O1 -fno-omit-frame-pointer -Wall -Wextra
       -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -D_GLIBCXX_SANITIZE_VECTOR
       -I"$root/core/include" -I"$root/core/src" -I"$root/core/testhost")

# Objects of the core and the test host, compiled in parallel, rebuilt when
# the source is newer or the compiler or flags changed (objects built two
# ways would disagree on the vector annotations).
stamp="$cxx ${flags[*]}"
if [ "$(cat "$out/obj/flags" 2>/dev/null)" != "$stamp" ]; then
    rm -f "$out"/obj/*.o
    printf '%s' "$stamp" >"$out/obj/flags"
fi
mapfile -t sources < <(find "$root/core/src" "$root/core/testhost" -name '*.cpp' | sort)
objects=()
pids=()
for src in "${sources[@]}"; do
    obj="$out/obj/$(echo "${src#"$root"/}" | tr / _).o"
    objects+=("$obj")
    if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find "$root/core" -name '*.h' -newer "$obj" -print -quit)" ]; then
        "$cxx" "${flags[@]}" -c "$src" -o "$obj" &
        pids+=($!)
    fi
done
for pid in "${pids[@]}"; do wait "$pid"; done

for target in source_fuzz flat_fuzz; do
    "$cxx" "${flags[@]}" -fsanitize=fuzzer "$root/core/fuzz/$target.cpp" "${objects[@]}" -o "$out/$target"
done
echo "built: $out/source_fuzz $out/flat_fuzz"
