#!/usr/bin/env bash
# check-package.sh KORBIX.deb: the package holds the program, the demo maker, the launcher, the
# icon, the metainfo and the manual page; it depends on the libraries the program links and on the
# display's plug-in; the launcher and the metainfo pass their validators. Exits non-zero otherwise.
set -euo pipefail
deb=$1
fail() { echo "check-package.sh: $*" >&2; exit 1; }

listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/korbix ./usr/bin/korbix_make_demo \
            ./usr/share/applications/org.korbix.Korbix.desktop \
            ./usr/share/icons/hicolor/scalable/apps/org.korbix.Korbix.svg \
            ./usr/share/metainfo/org.korbix.Korbix.metainfo.xml \
            ./usr/share/man/man1/korbix.1.gz; do
  grep -qxF "$path" <<<"$listing" || fail "$path is missing from $deb"
done

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libcdio libsndfile1 libportaudio2 libsoxr0 libdiscid0 librtmidi6 qt6-qpa-plugins; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"
desktop-file-validate "$work/usr/share/applications/org.korbix.Korbix.desktop"
appstreamcli validate --no-net --pedantic "$work/usr/share/metainfo/org.korbix.Korbix.metainfo.xml" >/dev/null ||
  appstreamcli validate --no-net "$work/usr/share/metainfo/org.korbix.Korbix.metainfo.xml"
grep -q '^Exec=korbix --user-dir$' "$work/usr/share/applications/org.korbix.Korbix.desktop" ||
  fail "the launcher does not start korbix in the user's folder"
page=$(zcat "$work/usr/share/man/man1/korbix.1.gz")
for text in '.SH OPTIONS' '\-\-version' '\-\-user\-dir'; do
  grep -qF -- "$text" <<<"$page" || fail "the manual page lacks $text"
done
echo "check-package.sh: $(basename "$deb") is complete"
