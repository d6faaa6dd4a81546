#!/usr/bin/env bash
# The Russian translation is complete: lupdate, run over the sources as a translator runs it, finds
# no text of the window without its translation, and none the sources no longer have.
# Usage: translations_complete_test.sh LUPDATE SOURCE_DIR
set -euo pipefail
lupdate=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir/translations/korbix_ru.ts" "$work/korbix_ru.ts"
"$lupdate" -silent -locations none "$source_dir/src" -ts "$work/korbix_ru.ts"
unfinished=$(grep -c 'type="unfinished"' "$work/korbix_ru.ts" || true)
vanished=$(grep -c 'type="vanished"\|type="obsolete"' "$work/korbix_ru.ts" || true)
if [ "$unfinished" != 0 ] || [ "$vanished" != 0 ]; then
  echo "korbix_ru.ts: $unfinished texts without a translation, $vanished no longer in the sources:"
  grep -B2 'type="unfinished"\|type="vanished"\|type="obsolete"' "$work/korbix_ru.ts" | grep '<source>' || true
  echo "Run ninja korbix_lupdate and translate them."
  exit 1
fi
if ! cmp -s "$source_dir/translations/korbix_ru.ts" "$work/korbix_ru.ts"; then
  echo "korbix_ru.ts is not as lupdate leaves it: run ninja korbix_lupdate"
  diff "$source_dir/translations/korbix_ru.ts" "$work/korbix_ru.ts" | head -20
  exit 1
fi
echo "korbix_ru.ts: every text translated"
