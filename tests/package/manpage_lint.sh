#!/usr/bin/env bash
# The manual page formats without a single groff warning (all warnings on,
# -ww), for a UTF-8 terminal and for a plain ASCII one, has the sections a
# user looks for, and names the version of the project in its title line.
#
# usage: manpage_lint.sh PAKTO.1 VERSION
# Exit status 0 when clean, 1 on a warning or a missing section, 77 (skipped)
# when groff is not installed.
set -u
if [ $# -ne 2 ]; then
  echo "usage: $0 PAKTO.1 VERSION" >&2
  exit 2
fi
manpage=$1 version=$2

failed=0
if ! grep -qE "^\.TH PAKTO 1 [^ ]+ \"pakto ${version//./\\.}\"" "$manpage"; then
  echo "FAIL: the title line does not name pakto $version:"
  grep '^\.TH' "$manpage"
  failed=1
fi

if ! command -v groff > /dev/null; then
  [ $failed = 0 ] || exit 1
  echo "skipped: groff is not installed (Debian package groff-base)"
  exit 77
fi

for device in utf8 ascii; do
  warnings=$(groff -man -T"$device" -ww -z "$manpage" 2>&1)
  if [ -n "$warnings" ]; then
    echo "FAIL: groff -man -T$device -ww warns:"
    echo "$warnings"
    failed=1
  fi
done

for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" DIAGNOSTICS \
               EXAMPLES LIMITS NOTES; do
  if ! grep -qE "^\.SH \"?$section\"?\$" "$manpage"; then
    echo "FAIL: no section $section"
    failed=1
  fi
done

[ $failed = 0 ] && echo "manual page: no warnings, all sections present"
exit $failed
