#!/usr/bin/env bash
# Writes the release archives of the Linux programs and tests each one:
#   release.sh RELEASE_DIR NATIVE_BUILD_DIR ARCH...
# For each ARCH (x86_64, the machine's own, or aarch64, armhf, s390x through
# cmake/linux-ARCH.cmake) it builds kx2w and kx1w linked statically, installs
# them with their manual pages, the README and the LICENSE into a folder
# kestrix-VERSION-linux-ARCH and packs it as RELEASE_DIR/kestrix-VERSION-linux-ARCH.tar.gz.
# Then it unpacks the archive and runs its programs (under the emulator for
# another architecture) on the example WADs and on /?, which must give what
# the native build's programs give, byte for byte, with the same exit code.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
release_dir=$(mkdir -p "$1" && cd "$1" && pwd)
native_dir=$(cd "$2" && pwd)
shift 2
jobs=${JOBS:-4}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$native_dir/CMakeCache.txt")
failures=0

fail() {
  echo "release: $*" >&2
  failures=$((failures + 1))
}

# Builds, installs and packs ARCH; leaves the archive's name in $archive.
make_archive() {
  local arch=$1 build=$release_dir/build-$1
  local options=(-DCMAKE_BUILD_TYPE=Release -DKESTRIX_TESTS=OFF -DCMAKE_EXE_LINKER_FLAGS=-static)
  if [ "$arch" != x86_64 ]; then
    options+=("-DCMAKE_TOOLCHAIN_FILE=$source_dir/cmake/linux-$arch.cmake"
      "-DKESTRIX_HOST_TOOLS=$native_dir/host-tools.cmake")
  fi
  cmake -S "$source_dir" -B "$build" "${options[@]}" >/dev/null
  cmake --build "$build" -j "$jobs" --target kx2w kx1w
  name=kestrix-$version-linux-$arch
  rm -rf "${release_dir:?}/$name"
  cmake --install "$build" --strip --prefix "$release_dir/$name" >/dev/null
  tar -C "$release_dir" --sort=name --owner=0 --group=0 --numeric-owner -czf "$release_dir/$name.tar.gz" "$name"
  rm -rf "${release_dir:?}/$name"
  archive=$release_dir/$name.tar.gz
}

# Unpacks the archive of ARCH and checks what it holds and what its programs write.
test_archive() {
  local arch=$1 archive=$2 name emulator=() failed_before=$failures
  name=$(basename "$archive" .tar.gz)
  if [ "$arch" != x86_64 ]; then
    emulator=("$(sed -n 's/^KESTRIX_QEMU_PATH:FILEPATH=//p' "$release_dir/build-$arch/CMakeCache.txt")")
  fi
  local unpacked
  unpacked=$(mktemp -d)
  tar -C "$unpacked" -xzf "$archive"
  local expected="$name/bin/kx1w
$name/bin/kx2w
$name/share/doc/kestrix/LICENSE
$name/share/doc/kestrix/README.md
$name/share/man/man1/kx1w.1
$name/share/man/man1/kx2w.1"
  [ "$(cd "$unpacked" && find . -type f | sed 's|^\./||' | sort)" = "$expected" ] ||
    fail "$archive holds other files than the programs, their pages, README.md and LICENSE"
  for program in kx2w kx1w; do
    local file=$unpacked/$name/bin/$program
    # Linked statically: no program interpreter, no shared library needed.
    if readelf --program-headers --dynamic "$file" | grep -q 'INTERP\|(NEEDED)'; then
      fail "$name/bin/$program is not linked statically"
    fi
    for argument in MAPDEMO EPIDEMO.WAD /?; do
      local got=0 want=0
      (cd "$native_dir/examples" && "${emulator[@]}" "$file" "$argument") >"$unpacked/got" 2>&1 || got=$?
      (cd "$native_dir/examples" && "$native_dir/$program" "$argument") >"$unpacked/want" 2>&1 || want=$?
      cmp -s "$unpacked/got" "$unpacked/want" ||
        fail "$name/bin/$program $argument does not write what $native_dir/$program writes"
      [ "$got" = "$want" ] || fail "$name/bin/$program $argument exits with $got, not $want"
    done
    cmp -s "$unpacked/$name/share/man/man1/$program.1" "$native_dir/man/$program.1" ||
      fail "$name/share/man/man1/$program.1 differs from the build's page"
  done
  for file in LICENSE README.md; do
    cmp -s "$unpacked/$name/share/doc/kestrix/$file" "$source_dir/$file" ||
      fail "$name/share/doc/kestrix/$file differs from the source's"
  done
  rm -rf "$unpacked"
  [ "$failures" -ne "$failed_before" ] || echo "release: $archive checked"
}

# The archives' programs are held to what the native ones write, so the
# native ones must themselves list the examples' levels.
(cd "$native_dir/examples" && "$native_dir/kx2w" MAPDEMO && "$native_dir/kx1w" EPIDEMO) |
  tr -d '\r' | grep -qz 'MAP10 MAP11 MAP12 .*E2M1 E2M2 ' ||
  fail "$native_dir/kx2w and kx1w do not list the example WADs"

for arch in "$@"; do
  make_archive "$arch"
  test_archive "$arch" "$archive"
done
[ "$failures" -eq 0 ] || { echo "release: $failures check(s) failed" >&2; exit 1; }
