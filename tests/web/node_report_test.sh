#!/usr/bin/env bash
# The headless runner compiled to wasm (build/web/blastlane_node.js, from scripts/web) plays a
# seeded autoplay of three levels under Node and must end exactly where the native program does:
# same frames, level index and wallet. Exits 77 (skipped) when the web build is absent.
#   node_report_test.sh NATIVE_BINARY SOURCE_DIR
set -euo pipefail
native=$1
src=$2
node_js="$src/build/web/blastlane_node.js"
skip() {
  if [ "${BLASTLANE_WEB_REQUIRED:-}" = 1 ]; then
    echo "FAILED: $1 (the web build was asked for)"
    exit 1
  fi
  echo "skipped: $1"
  exit 77
}
[ -f "$node_js" ] || skip "no web build ($node_js; scripts/web build makes it)"
command -v node >/dev/null || skip "node is not installed"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
args=(--headless --autoplay --levels 3 --seed 11 --analytics none --assets "$src/assets")
ASAN_OPTIONS=detect_leaks=0 "$native" "${args[@]}" --save "$work/native.db" \
  --report "$work/native.json" >"$work/native.log" 2>&1 || { cat "$work/native.log"; exit 1; }
node "$node_js" "${args[@]}" --save "$work/node.db" --report "$work/node.json" \
  >"$work/node.log" 2>&1 || { cat "$work/node.log"; exit 1; }
python3 - "$work/native.json" "$work/node.json" <<'PY'
import json, sys
native, web = (json.load(open(p)) for p in sys.argv[1:3])
keys = ["frames", "linearLevelIndex", "levelsFinished", "wallet", "depth", "gatesPassed"]
diff = [f"{k}: native {native.get(k)!r}, wasm {web.get(k)!r}" for k in keys if native.get(k) != web.get(k)]
if diff:
    print("the wasm run differs from the native one:\n  " + "\n  ".join(diff))
    sys.exit(1)
if native.get("levelsFinished") != 3:
    print(f"the autoplay finished {native.get('levelsFinished')} levels, not 3")
    sys.exit(1)
print("same report: " + ", ".join(f"{k} {native[k]}" for k in keys))
PY
