# Bounded fuzz runs of both targets (libFuzzer with ASan and UBSan); any
# crash, sanitizer report, hang or failed output check fails the run.
# FUZZ_SECONDS sets the time per target (default 60).
set -euo pipefail
source scripts/lib.sh
ensure_packages clang-14 libclang-rt-14-dev python3 librust-memchr-dev librust-itoa-dev
seconds="${FUZZ_SECONDS:-60}"
out=build/fuzz
core/fuzz/build.sh "$out" >/dev/null

# Working corpora: the committed seeds, every function of a few real crates,
# and whatever earlier runs on this machine kept.
mkdir -p "$out/corpus/source" "$out/corpus/flat" "$out/crashes"
cp core/fuzz/seeds/source/* "$out/corpus/source/"
cp core/fuzz/seeds/flat/* "$out/corpus/flat/"
python3 core/fuzz/extract_seeds.py "$out/corpus/source" /usr/share/cargo/registry/memchr-* \
    /usr/share/cargo/registry/itoa-* >/dev/null

for target in source_fuzz flat_fuzz; do
    corpus="$out/corpus/${target%_fuzz}"
    log="$out/$target.log"
    echo "fuzzing $target for ${seconds}s"
    if ! "$out/$target" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -dict=core/fuzz/rust.dict -artifact_prefix="$out/crashes/$target-" -print_final_stats=1 >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        echo "$target failed; reproduce with: $out/$target $out/crashes/$target-*" >&2
        exit 1
    fi
    grep -E '^stat::number_of_executed_units' "$log" | sed "s/^/$target: /"
done
