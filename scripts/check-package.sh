#!/usr/bin/env bash
# check-package.sh KORBIX.deb: the package holds the program, the demo maker, the launcher, the
# icon, the metainfo, the MIME type of .nrg images, a manual page for each program that names
# every option of its --help, the copyright file and the changelog; it depends on the libraries the
# program links and on the display's plug-in; the launcher and the metainfo pass their validators,
# and lintian (where it is installed) finds no error and no warning. Exits non-zero otherwise.
set -euo pipefail
deb=$1
fail() { echo "check-package.sh: $*" >&2; exit 1; }

listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/korbix ./usr/bin/korbix_make_demo \
            ./usr/share/applications/org.korbix.Korbix.desktop \
            ./usr/share/icons/hicolor/scalable/apps/org.korbix.Korbix.svg \
            ./usr/share/metainfo/org.korbix.Korbix.metainfo.xml \
            ./usr/share/mime/packages/org.korbix.Korbix.xml \
            ./usr/share/man/man1/korbix.1.gz ./usr/share/man/man1/korbix_make_demo.1.gz \
            ./usr/share/doc/korbix/copyright ./usr/share/doc/korbix/changelog.gz \
            ./usr/share/korbix/translations/korbix_ru.qm ./usr/share/korbix/translations/korbix_de.qm; do
  grep -qxF "$path" <<<"$listing" || fail "$path is missing from $deb"
done

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libcdio libsndfile1 libportaudio2 libsoxr0 libdiscid0 libqm-dsp0 librtmidi6 qt6-qpa-plugins; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"
desktop-file-validate "$work/usr/share/applications/org.korbix.Korbix.desktop"
appstreamcli validate --no-net --pedantic "$work/usr/share/metainfo/org.korbix.Korbix.metainfo.xml" >/dev/null ||
  appstreamcli validate --no-net "$work/usr/share/metainfo/org.korbix.Korbix.metainfo.xml"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$work/usr/share/metainfo/org.korbix.Korbix.metainfo.xml" ||
  fail "the metainfo names no project licence"
grep -q '^Exec=korbix --user-dir %F$' "$work/usr/share/applications/org.korbix.Korbix.desktop" ||
  fail "the launcher does not start korbix in the user's folder with the files it is given"
grep -q '^MimeType=.*application/x-cue;' "$work/usr/share/applications/org.korbix.Korbix.desktop" ||
  fail "the launcher does not open cue sheets"

# Each manual page: a dated title, and every option its program's --help lists.
for program in korbix korbix_make_demo; do
  page=$(zcat "$work/usr/share/man/man1/$program.1.gz")
  grep -qE '^\.TH [A-Z_]+ 1 "[0-9]{4}-[0-9]{2}-[0-9]{2}"' <<<"$page" || fail "$program.1 has no dated .TH line"
  options=$(QT_QPA_PLATFORM=offscreen "$work/usr/bin/$program" --help | sed -nE 's/^  (--[a-z0-9-]+).*/\1/p')
  [ -n "$options" ] || fail "$program --help lists no option"
  for option in $options; do
    grep -qF -- "${option//-/\\-}" <<<"$page" || fail "the manual page of $program lacks $option"
  done
done

# The changelog's newest entry is this version.
version=$(dpkg-deb -f "$deb" Version)
zcat "$work/usr/share/doc/korbix/changelog.gz" | head -1 | grep -qF "korbix ($version)" ||
  fail "the changelog's newest entry is not $version"

if command -v lintian >/dev/null; then
  # Root is told that lintian prefers another user; that is no finding about the package.
  findings=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -E '^[EW]: ' || true)
  [ -z "$findings" ] || fail "lintian:"$'\n'"$findings"
else
  echo "check-package.sh: lintian is not installed; its checks are left out" >&2
fi
echo "check-package.sh: $(basename "$deb") is complete"
