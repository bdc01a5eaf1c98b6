#!/usr/bin/env bash
# The Debian packages that each part of the work needs, in named groups, and
# their check: what of the groups named is not installed is installed (as
# root, with apt-get), or named with exit code 1 (as another user).
#
#   .ci/packages.sh GROUP...          check and install
#   .ci/packages.sh --list GROUP...   only print the packages, a line each
#
# A package of another architecture is named PACKAGE:ARCH (multiarch); that
# architecture is added to dpkg before the install. `all` names every group.
# A package that multiarch cannot install (see `unpacked` below) is unpacked
# instead, with Debian's own .deb, into /usr/local/lib/kestrix/PACKAGE-ARCH.
set -euo pipefail

declare -A groups
# The build and `make test`: zlib, which kestrix's zip reader inflates with,
# libgcrypt (with libgpg-error), which kestrix hashes WADs with,
# nlohmann-json, which its JSON form is written with, stb's image writer
# (libstb-dev), which writes its PNG thumbnails, and Info-ZIP's unzip and
# Python, whose archives and checks the zip reader's tests use.
groups[build]="cmake make g++ libgtest-dev libgmock-dev zlib1g-dev libgcrypt20-dev libgpg-error-dev
  nlohmann-json3-dev libstb-dev unzip python3"
# The tests beside: the manual page checkers, dpkg-deb and dpkg-shlibdeps
# (dpkg-dev) and file for the Debian package, lintian and hardening-check
# (devscripts, without what it only recommends) to check it, zip for the
# Windows zips and the zip archives of kestrix's tests, fiu-run (fiu-utils)
# for refused operations, strace to see that kestrix writes no file,
# Debian's Freedoom and FreeDM WADs, which kestrix's tests list, the shell
# scripts' checker, shellcheck, git, whose list of the tree's files the
# targets shellcheck and release-check of the Makefile take, and what the
# pictures are seen with: the SVG renderer rsvg-convert (librsvg2-bin), the
# PNG checker pngcheck and the browser Chromium.
groups[tests]="dpkg-dev file groff-base mandoc lintian devscripts zip fiu-utils strace freedoom
  freedm shellcheck git librsvg2-bin pngcheck chromium"
# `make fuzz` and `make test-sanitize`: clang, with the sanitizers' and
# libFuzzer's runtimes.
groups[fuzz]="clang libclang-rt-14-dev"
# `make windows` and `make test-windows`: mingw-w64 for 64-bit and 32-bit
# Windows, Wine on a virtual X display with the X libraries Wine only
# recommends, and Wine's 32-bit loader for 32-bit programs (an i386 package).
groups[windows]="g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 g++-mingw-w64-i686
  binutils-mingw-w64-i686 libz-mingw-w64-dev libgcrypt-mingw-w64-dev libgpg-error-mingw-w64-dev wine wine64 wine32:i386 fonts-wine xvfb xdotool xclip x11-utils
  icoutils libxrender1 libxi6 libxrandr2 libxcursor1 libxfixes3 libxinerama1 libxcomposite1"
# `make test-arch` and the release's Linux archives: Debian's cross
# compilers, GoogleTest's sources to build for each, and qemu-user-static to
# run what they make.
groups[cross]="g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-s390x-linux-gnu googletest
  qemu-user-static"
# The libraries that the cross builds link, of the target's architecture:
# zlib, which kestrix inflates with (found by cmake/cross_libraries.cmake).
groups[cross-libraries]="zlib1g-dev:arm64 zlib1g-dev:armhf"
# What multiarch cannot install beside the native package: zlib1g-dev:s390x,
# whose version differs from the native one where the security archive
# lacks s390x, and libgcrypt20-dev and libgpg-error-dev of each architecture,
# which conflict with the native packages (they are not Multi-Arch: same).
# Their .debs are fetched with apt-get download and unpacked with dpkg-deb
# -x, where cmake/cross_libraries.cmake looks for them.
declare -A unpacked
unpacked[cross-libraries]="zlib1g-dev:s390x libgcrypt20-dev:arm64 libgcrypt20-dev:armhf
  libgcrypt20-dev:s390x libgpg-error-dev:arm64 libgpg-error-dev:armhf libgpg-error-dev:s390x"
unpacked[ci]=${unpacked[cross-libraries]}
unpacked[all]=${unpacked[cross-libraries]}
unpacked_root=/usr/local/lib/kestrix
# `make bench`: the tools it runs beside kx2w and kestrix (omgifol's
# drawmaps.py draws with PIL, python3-pil), and the plot.
groups[bench]="deutex freedoom gnuplot-nox python3 python3-omg python3-pil time unzip valgrind"
# What `make windows-screenshot` takes the picture with.
groups[screenshot]="imagemagick"
# What the docs' other commands use: man (man-db) for the README's manual
# pages, diffoscope to show where two release builds differ.
groups[docs]="man-db diffoscope"
# Every group that the tests of CI use.
groups[ci]="${groups[build]} ${groups[tests]} ${groups[fuzz]} ${groups[windows]}
  ${groups[cross]} ${groups[cross-libraries]}"
# Every group: what CI installs, so that every command of the docs works on
# the machine it ran on.
groups[all]="${groups[ci]} ${groups[bench]} ${groups[screenshot]} ${groups[docs]}"

list_only=no
if [ "${1:-}" = --list ]; then
  list_only=yes
  shift
fi
if [ $# -eq 0 ]; then
  echo "usage: $0 [--list] GROUP... (groups: ${!groups[*]})" >&2
  exit 2
fi
packages=()
to_unpack=()
for group in "$@"; do
  if [ -z "${groups[$group]+set}" ]; then
    echo "$0: no group $group (groups: ${!groups[*]})" >&2
    exit 2
  fi
  read -r -a named <<<"$(tr '\n' ' ' <<<"${groups[$group]}")"
  packages+=("${named[@]}")
  read -r -a named <<<"$(tr '\n' ' ' <<<"${unpacked[$group]:-}")"
  to_unpack+=("${named[@]}")
done
if [ "$list_only" = yes ]; then
  printf '%s\n' "${packages[@]}" "${to_unpack[@]}" | sort -u
  exit 0
fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}
# The folder that package (PACKAGE:ARCH) is unpacked into.
unpacked_folder() {
  echo "$unpacked_root/${1%:*}-${1#*:}"
}
missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
missing_unpacked=()
for package in "${to_unpack[@]}"; do
  installed "$package" || [ -d "$(unpacked_folder "$package")" ] || missing_unpacked+=("$package")
done
[ ${#missing[@]} -gt 0 ] || [ ${#missing_unpacked[@]} -gt 0 ] || exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "missing Debian packages: ${missing[*]} ${missing_unpacked[*]}" \
    "(apt-get install them, or run $0 as root)" >&2
  exit 1
fi
native=$(dpkg --print-architecture)
for package in "${missing[@]}" "${missing_unpacked[@]}"; do
  arch=${package#*:}
  if [ "$arch" != "$package" ] && [ "$arch" != "$native" ] &&
    ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    dpkg --add-architecture "$arch"
  fi
done
apt-get update
if [ ${#missing[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
for package in "${missing_unpacked[@]}"; do
  folder=$(unpacked_folder "$package")
  download=$(mktemp -d)
  # apt-get download fetches as the user _apt, where it may write.
  chown _apt "$download" 2>/dev/null || true
  (cd "$download" && apt-get download "$package")
  rm -rf "$folder.partial"
  mkdir -p "$folder.partial"
  dpkg-deb -x "$download"/*.deb "$folder.partial"
  mv "$folder.partial" "$folder"
  rm -rf "$download"
  echo "$0: unpacked $package into $folder"
done
