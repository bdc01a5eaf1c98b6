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
set -euo pipefail

declare -A groups
# The build and `make test`: zlib, which kestrix's zip reader inflates with,
# nlohmann-json, which its JSON form is written with, and Info-ZIP's unzip and
# Python, whose archives and checks the zip reader's tests use.
groups[build]="cmake make g++ libgtest-dev libgmock-dev zlib1g-dev nlohmann-json3-dev unzip python3"
# The tests beside: the manual page checkers, dpkg-deb and dpkg-shlibdeps
# (dpkg-dev) and file for the Debian package, lintian and hardening-check
# (devscripts, without what it only recommends) to check it, zip for the
# Windows zips, fiu-run (fiu-utils) for refused operations, shellcheck for
# the shell scripts.
groups[tests]="dpkg-dev file groff-base mandoc lintian devscripts zip fiu-utils shellcheck"
# `make fuzz` and `make test-sanitize`: clang, with the sanitizers' and
# libFuzzer's runtimes.
groups[fuzz]="clang libclang-rt-14-dev"
# `make windows` and `make test-windows`: mingw-w64 for 64-bit and 32-bit
# Windows, Wine on a virtual X display with the X libraries Wine only
# recommends, and Wine's 32-bit loader for 32-bit programs (an i386 package).
groups[windows]="g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 g++-mingw-w64-i686
  binutils-mingw-w64-i686 libz-mingw-w64-dev wine wine64 wine32:i386 fonts-wine xvfb xdotool xclip x11-utils
  icoutils libxrender1 libxi6 libxrandr2 libxcursor1 libxfixes3 libxinerama1 libxcomposite1"
# `make test-arch` and the release's Linux archives: Debian's cross
# compilers, GoogleTest's sources to build for each, and qemu-user-static to
# run what they make.
groups[cross]="g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-s390x-linux-gnu googletest
  qemu-user-static"
# The libraries that the cross builds link, each as PACKAGE:arm64,
# PACKAGE:armhf and PACKAGE:s390x: none yet.
groups[cross-libraries]=""
# `make bench`: the tools it runs beside kx2w and the plot.
groups[bench]="deutex freedoom gnuplot-nox python3 time valgrind"
# What `make windows-screenshot` takes the picture with.
groups[screenshot]="imagemagick"
# Every group that CI uses.
groups[ci]="${groups[build]} ${groups[tests]} ${groups[fuzz]} ${groups[windows]}
  ${groups[cross]} ${groups[cross-libraries]}"
groups[all]="${groups[ci]} ${groups[bench]} ${groups[screenshot]}"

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
for group in "$@"; do
  if [ -z "${groups[$group]+set}" ]; then
    echo "$0: no group $group (groups: ${!groups[*]})" >&2
    exit 2
  fi
  read -r -a named <<<"$(tr '\n' ' ' <<<"${groups[$group]}")"
  packages+=("${named[@]}")
done
if [ "$list_only" = yes ]; then
  printf '%s\n' "${packages[@]}" | sort -u
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -gt 0 ] || exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "missing Debian packages: ${missing[*]} (apt-get install them, or run $0 as root)" >&2
  exit 1
fi
native=$(dpkg --print-architecture)
for package in "${missing[@]}"; do
  arch=${package#*:}
  if [ "$arch" != "$package" ] && [ "$arch" != "$native" ] &&
    ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    dpkg --add-architecture "$arch"
  fi
done
apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
