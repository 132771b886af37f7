#!/usr/bin/env bash
# The installed program: `cmake --install` into a temporary prefix, then the
# Debian package built by CPack from the same tree, unpacked with dpkg -x
# into a temporary root. The tree is a build of the program of its own, in
# a temporary folder: CPack builds the tree it packs before it installs it,
# and the build tree the tests run from must not change under them. Each
# installed binary must format the example exactly as the tested binary does, the installed manual
# page must be pakto.1, the copyright file must hold the licence of LICENSE
# and the changelog's latest entry must be that of VERSION. The package must
# hold just those four files, depend on the packages of every library the
# program loads, and pass lintian without an error or a warning (when lintian
# is installed; the check is left out with a note otherwise).
#
# usage: package_test.sh CMAKE CPACK BUILD_DIR PAKTO SOURCE_DIR VERSION
# (BUILD_DIR gives the build type of the tree built here.)
# Exit status 0 when all is well, 1 on a failure, 77 (skipped) when dpkg is
# missing, after the install part has passed.
set -u
if [ $# -ne 6 ]; then
  echo "usage: $0 CMAKE CPACK BUILD_DIR PAKTO SOURCE_DIR VERSION" >&2
  exit 2
fi
cmake=$1 cpack=$2 build=$3 pakto=$4 source=$5 version=$6
example=$source/examples/hello.pas
manpage=$source/pakto.1
license=$source/LICENSE

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null)
tested_build=$build
build=$work/build
if ! { "$cmake" -S "$source" -B "$build" -DBUILD_TESTING=OFF \
         -DCMAKE_BUILD_TYPE="${build_type:-Release}" &&
       "$cmake" --build "$build" -j; } > "$work/build.log" 2>&1; then
  echo "FAIL: the program does not build for packaging (next to $tested_build)"
  cat "$work/build.log"
  exit 1
fi

# The output, standard error and exit status of a binary on the example,
# all in one file: run TAG BINARY OPTION... writes $work/TAG.
run() {
  local tag=$1 binary=$2
  shift 2
  "$binary" "$@" "$example" > "$work/$tag.out" 2> "$work/$tag.err"
  { echo "status $?"; cat "$work/$tag.out" "$work/$tag.err"; } > "$work/$tag"
}

# The installed binary formats like the one of the build tree. Each run has
# files of its own, and the two runs follow one another, so neither can
# read what the other is writing.
check_binary() {
  local binary=$1 what=$2 options
  if [ ! -x "$binary" ]; then
    fail "$what: no executable $binary"
    return
  fi
  for options in "" "-r40" "-b -c -r20"; do
    # shellcheck disable=SC2086  # an option set is a list of words
    run built "$pakto" $options
    # shellcheck disable=SC2086
    run installed "$binary" $options
    if ! cmp -s "$work/built" "$work/installed"; then
      fail "$what: the installed binary formats the example [$options] differently"
      diff "$work/built" "$work/installed" | head -n 10
    fi
    [ -s "$work/installed.out" ] || fail "$what: no output on the example [$options]"
  done
}

# uncompressed DIR NAME OUT WHAT: DIR/NAME.gz, or else DIR/NAME, into OUT.
uncompressed() {
  local dir=$1 name=$2 out=$3 what=$4
  if [ -f "$dir/$name.gz" ]; then
    gzip -dc "$dir/$name.gz" > "$out" && return 0
    fail "$what: $name.gz does not decompress"
  elif [ -f "$dir/$name" ]; then
    cp "$dir/$name" "$out" && return 0
  else
    fail "$what: no $name in $dir"
  fi
  return 1
}

# The installed manual page, compressed or not, is pakto.1.
check_manpage() {
  local dir=$1 what=$2
  uncompressed "$dir" pakto.1 "$work/manpage" "$what" || return
  cmp -s "$manpage" "$work/manpage" || fail "$what: the installed manual page is not pakto.1"
}

# The copyright file is LICENSE in Debian's machine-readable form: the same
# holder and, in the License field, the same text. The latest entry of the
# changelog, compressed or not, is that of this version, and is signed by
# MAINTAINER when one is given.
check_docs() {
  local dir=$1 what=$2 maintainer=${3-} holder first signer
  if [ ! -f "$dir/copyright" ]; then
    fail "$what: no copyright file in $dir"
  else
    [ "$(head -n 1 "$dir/copyright")" = \
      "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
      fail "$what: the copyright file does not name the machine-readable format"
    holder=$(sed -n 's/^Copyright (c) //p' "$license")
    grep -qxF "Copyright: $holder" "$dir/copyright" ||
      fail "$what: the copyright file does not name the holder '$holder'"
    # The continuation lines of the License field, as plain text, against
    # what follows the copyright line of LICENSE.
    awk '/^License:/ { on = 1; next }
         on && /^ / { sub(/^ /, ""); if ($0 == ".") $0 = ""; print; next }
         { on = 0 }' "$dir/copyright" > "$work/license"
    sed '1,/^Copyright (c) /d' "$license" | sed '/./,$!d' > "$work/license.expected"
    if ! cmp -s "$work/license.expected" "$work/license"; then
      fail "$what: the copyright file does not hold the text of LICENSE"
      diff "$work/license.expected" "$work/license" | head -n 10
    fi
  fi
  uncompressed "$dir" changelog "$work/changelog" "$what" || return
  first=$(head -n 1 "$work/changelog")
  [[ $first == "pakto ($version) "* ]] ||
    fail "$what: the latest changelog entry is not of pakto $version: $first"
  if [ -n "$maintainer" ]; then
    signer=$(sed -n 's/^ -- \(.*>\)  .*/\1/p' "$work/changelog" | head -n 1)
    [ "$signer" = "$maintainer" ] ||
      fail "$what: the changelog entry is signed '$signer', the Maintainer is '$maintainer'"
  fi
}

# 1. cmake --install
prefix=$work/prefix
if ! "$cmake" --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1; then
  fail "cmake --install failed"
  cat "$work/install.log"
else
  check_binary "$prefix/bin/pakto" "cmake --install"
  check_manpage "$prefix/share/man/man1" "cmake --install"
  check_docs "$prefix/share/doc/pakto" "cmake --install"
fi

# 2. The Debian package
if ! command -v dpkg > /dev/null || ! command -v dpkg-deb > /dev/null; then
  [ $failed = 0 ] || exit 1
  echo "skipped: dpkg and dpkg-deb are needed to build and unpack the Debian package"
  exit 77
fi
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" > "$work/cpack.log" 2>&1; then
  fail "cpack -G DEB failed"
  cat "$work/cpack.log"
  exit 1
fi
debs=("$work"/pkg/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "cpack made ${#debs[@]} packages, not one"
  ls -l "$work/pkg"
  exit 1
fi
deb=${debs[0]}
echo "package: ${deb##*/}"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = pakto ] || fail "Package is '$(field Package)', not pakto"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
arch=$(dpkg --print-architecture)
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)', not $arch"
for name in Maintainer Section Description; do
  [ -n "$(field $name)" ] || fail "the control file has no $name"
done
depends=$(field Depends)
echo "depends: $depends"

# Exactly the program, its manual page, the copyright file and the
# changelog, under /usr; the last two in the documentation folder of the
# package. The manual page and the changelog are compressed unless gzip was
# missing at build time.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sort > "$work/files"
case $(cat "$work/files") in
  $'./usr/bin/pakto\n./usr/share/doc/pakto/changelog.gz\n./usr/share/doc/pakto/copyright\n./usr/share/man/man1/pakto.1.gz' | \
  $'./usr/bin/pakto\n./usr/share/doc/pakto/changelog\n./usr/share/doc/pakto/copyright\n./usr/share/man/man1/pakto.1') ;;
  *) fail "the package holds other files than the program, its manual page, the copyright file and the changelog:"
     cat "$work/files" ;;
esac

root=$work/root
if ! dpkg -x "$deb" "$root"; then
  fail "dpkg -x failed"
  exit 1
fi
check_binary "$root/usr/bin/pakto" "package"
check_manpage "$root/usr/share/man/man1" "package"
check_docs "$root/usr/share/doc/pakto" "package" "$(field Maintainer)"

# lintian: not one error or warning (information tags are allowed).
if command -v lintian > /dev/null; then
  lintian --tag-display-limit 0 --fail-on error,warning "$deb" \
    > "$work/lintian.out" 2> "$work/lintian.err"
  status=$?
  if [ $status -ne 0 ] || grep -q '^[EW]: ' "$work/lintian.out"; then
    fail "lintian (exit status $status) reports:"
    cat "$work/lintian.out" "$work/lintian.err"
  fi
else
  echo "note: lintian is not installed (Debian package lintian); the package is not linted"
fi

# Every library the installed program loads comes from a package it depends
# on (any of the owners, for libraries that several multiarch packages ship).
if command -v ldd > /dev/null; then
  for lib in $(ldd "$root/usr/bin/pakto" | awk '$2 == "=>" && $3 ~ /^\// { print $3 }'); do
    owners=$( { dpkg -S "$lib"; dpkg -S "/usr$lib"; dpkg -S "$(readlink -f "$lib")"; } 2>/dev/null |
              sed 's|: /.*||; s/, /\n/g' | sed 's/:.*//' | sort -u)
    if [ -z "$owners" ]; then
      echo "note: no package owns $lib; not checked"
      continue
    fi
    found=0
    for owner in $owners; do
      [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]] && found=1
    done
    [ $found = 1 ] || fail "the program loads $lib (from $(echo $owners)), which Depends does not name"
  done
fi

if [ $failed = 0 ]; then
  echo "package and install: all checks passed"
fi
exit $failed
