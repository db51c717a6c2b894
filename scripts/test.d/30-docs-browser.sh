# The example's documentation, rendered by rustdoc and checked in headless Chromium.
set -euo pipefail
source scripts/lib.sh
ensure_packages chromium
# Node may come from elsewhere than Debian (its npm then ships with it).
command -v node >/dev/null && command -v npm >/dev/null || ensure_packages nodejs npm
command -v cargo >/dev/null || { echo "cargo and rustc (stable) are required" >&2; exit 1; }

index=$(bash scripts/example.sh | sed -n 's/^documentation: //p')
[ -f "$index" ] || { echo "scripts/example.sh did not report the docs' index page" >&2; exit 1; }

cd tests/browser
locked=$(node -p "require('./package-lock.json').packages['node_modules/playwright-core'].version")
installed=$(node -p "require('./node_modules/playwright-core/package.json').version" 2>/dev/null || true)
[ "$locked" = "$installed" ] || npm ci --no-audit --no-fund
QUARVEL_DOCS_DIR=$(dirname "$(dirname "$index")") node --test docs.test.mjs
