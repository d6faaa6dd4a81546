#!/usr/bin/env bash
# Runs the layering check on a copy of src/ twice: as it is, where it must pass, and with one line
# that includes the engine added to a source of the decks, whose README does not list the engine,
# where it must fail naming that file, line and folder.
# Usage: check_catches.sh SRC_DIR PYTHON CHECK_SCRIPT
set -uo pipefail
src=$1 python=$2 check=$3
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -r "$src" "$copy/src"
cp "$src/../README.md" "$copy/README.md"  # the check compares the top README's layout too

if ! output=$("$python" "$check" "$copy/src"); then
  echo "FAIL: the check fails on an untouched copy of src/:"
  echo "$output"
  exit 1
fi
target="$copy/src/decks/deck_refresh.cpp"
echo '#include "engine/audio_engine.h"' >>"$target"
line=$(wc -l <"$target")
if output=$("$python" "$check" "$copy/src"); then
  echo "FAIL: the check passes with decks including engine/audio_engine.h"
  exit 1
fi
expected="src/decks/deck_refresh.cpp:$line: includes engine/, which src/decks/README.md does not list"
if ! grep -qF "$expected" <<<"$output"; then
  echo "FAIL: the check fails but does not say: $expected"
  echo "$output"
  exit 1
fi
echo "the check names $expected"
