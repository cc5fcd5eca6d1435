#!/usr/bin/env bash
# Writes the expected timeline trace of the whole show from a build: run it only on purpose (an effect's
# timing changed, the default song changed), and say why in the commit message.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
(cd "$work" && "$build/src/korvex" --headless --data "$build/data" --trace trace.jsonl >/dev/null)
cp "$work/trace.jsonl" "$here/expected_trace.jsonl"
rm -rf "$work"
echo "wrote $here/expected_trace.jsonl ($(wc -l <"$here/expected_trace.jsonl") events)"
