#!/usr/bin/env bash
# Writes every artefact of a release into RELEASE_DIR and tests each one:
#   release.sh RELEASE_DIR NATIVE_BUILD_DIR ARCH...
# - For each ARCH (x86_64, the machine's own, or aarch64, armhf, s390x through
#   cmake/linux-ARCH.cmake) the archive kestrix-VERSION-linux-ARCH.tar.gz: the
#   installed programs (cmake/programs.cmake) linked statically (static PIE
#   where the toolchain links one), with their manual pages, the README and the
#   LICENSE, in a folder of that name. The archive is unpacked and its level
#   finders run (under the emulator for another architecture) on the example
#   WADs and on /?, which must give what the native build's programs give,
#   byte for byte, with the same exit code.
# - The Debian package of NATIVE_BUILD_DIR, kestrix_VERSION_DEBARCH.deb.
# - The zips of the Windows programs that `make windows` built for 64-bit and
#   32-bit Windows, kestrix-VERSION-windows-x64.zip and -x86.zip.
# - SHA256SUMS over all of them.
# Everything carries the time SOURCE_DATE_EPOCH (packaging/source_date_epoch.sh
# when it is not set), so that the same source gives the same bytes.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
release_dir=$(mkdir -p "$1" && cd "$1" && pwd)
native_dir=$(cd "$2" && pwd)
shift 2
jobs=${JOBS:-4}
# A setting of the native build's cache.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$native_dir/CMakeCache.txt"; }
version=$(cached CMAKE_PROJECT_VERSION)
# The lists of the table of programs, each in the order of the one before it.
IFS=';' read -r -a programs <<<"$(cached KESTRIX_INSTALLED_PROGRAMS)"
IFS=';' read -r -a pages <<<"$(cached KESTRIX_INSTALLED_MAN_PAGES)"
IFS=';' read -r -a level_finders <<<"$(cached KESTRIX_LEVEL_FINDERS)"
IFS=';' read -r -a demos <<<"$(cached KESTRIX_LEVEL_FINDER_DEMOS)"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(sh "$source_dir/packaging/source_date_epoch.sh")}
artefacts=()
failures=0

fail() {
  echo "release: $*" >&2
  failures=$((failures + 1))
}

# Builds, installs and packs ARCH; leaves the archive's name in $archive.
make_archive() {
  local arch=$1 build=$release_dir/build-$1
  local options=(--preset release -DKESTRIX_TESTS=OFF -DKESTRIX_STATIC=ON)
  if [ "$arch" != x86_64 ]; then
    options=(--preset "linux-$arch" -DKESTRIX_TESTS=OFF -DKESTRIX_STATIC=ON
      "-DKESTRIX_HOST_TOOLS=$native_dir/host-tools.cmake")
  fi
  (cd "$source_dir" && cmake "${options[@]}" -B "$build") >/dev/null
  cmake --build "$build" -j "$jobs" --target installed_programs
  name=kestrix-$version-linux-$arch
  rm -rf "${release_dir:?}/$name"
  cmake --install "$build" --strip --prefix "$release_dir/$name" >/dev/null
  # Members in name order, owned by root, dated SOURCE_DATE_EPOCH, with modes
  # that do not follow the umask; gzip -n stores no name or time.
  tar -C "$release_dir" --sort=name --owner=0 --group=0 --numeric-owner \
    --mtime="@$SOURCE_DATE_EPOCH" --mode=u+rw,go+r,go-w,a+X --format=gnu -cf - "$name" |
    gzip -9n >"$release_dir/$name.tar.gz"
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
  local expected=("$name/share/doc/kestrix/LICENSE" "$name/share/doc/kestrix/README.md") index
  for index in "${!programs[@]}"; do
    expected+=("$name/bin/${programs[index]}" "$name/share/man/man1/$(basename "${pages[index]}")")
  done
  [ "$(cd "$unpacked" && find . -type f | sed 's|^\./||' | sort)" = "$(printf '%s\n' "${expected[@]}" | sort)" ] ||
    fail "$archive holds other files than the programs, their pages, README.md and LICENSE"
  for index in "${!programs[@]}"; do
    local program=${programs[index]} page
    page=$(basename "${pages[index]}")
    local file=$unpacked/$name/bin/$program
    # Linked statically: no program interpreter, no shared library needed;
    # relocations read-only after the start; position independent where the
    # build found that static PIE links.
    local headers
    headers=$(readelf --file-header --program-headers --dynamic "$file")
    if grep -q 'INTERP\|(NEEDED)' <<<"$headers"; then
      fail "$name/bin/$program is not linked statically"
    fi
    grep -q 'GNU_RELRO' <<<"$headers" || fail "$name/bin/$program has no read-only relocations"
    if grep -q '^KESTRIX_HAS_STATIC_PIE:INTERNAL=1$' "$release_dir/build-$arch/CMakeCache.txt" &&
      ! grep -q 'Type: *DYN' <<<"$headers"; then
      fail "$name/bin/$program is not a static PIE"
    fi
    ! strings -a "$file" | grep -qF "$source_dir" || fail "$name/bin/$program holds the source's path"
    cmp -s "$unpacked/$name/share/man/man1/$page" "${pages[index]}" ||
      fail "$name/share/man/man1/$page differs from the build's page"
  done
  local argument
  for program in "${level_finders[@]}"; do
    local file=$unpacked/$name/bin/$program
    for argument in "${demos[@]}" "${demos[@]/%/.WAD}" /?; do
      local got=0 want=0
      (cd "$native_dir/examples" && "${emulator[@]}" "$file" "$argument") >"$unpacked/got" 2>&1 || got=$?
      (cd "$native_dir/examples" && "$native_dir/$program" "$argument") >"$unpacked/want" 2>&1 || want=$?
      cmp -s "$unpacked/got" "$unpacked/want" ||
        fail "$name/bin/$program $argument does not write what $native_dir/$program writes"
      [ "$got" = "$want" ] || fail "$name/bin/$program $argument exits with $got, not $want"
    done
  done
  for file in LICENSE README.md; do
    cmp -s "$unpacked/$name/share/doc/kestrix/$file" "$source_dir/$file" ||
      fail "$name/share/doc/kestrix/$file differs from the source's"
  done
  rm -rf "$unpacked"
  [ "$failures" -ne "$failed_before" ] || echo "release: $archive checked"
}

# The archives' programs are held to what the native ones write, so the
# native ones must themselves list the levels of their example WADs.
for index in "${!level_finders[@]}"; do
  (cd "$native_dir/examples" && "$native_dir/${level_finders[index]}" "${demos[index]}") |
    grep -q '^    [^ ]' || fail "$native_dir/${level_finders[index]} does not list ${demos[index]}.WAD"
done

for arch in "$@"; do
  make_archive "$arch"
  test_archive "$arch" "$archive"
  artefacts+=("$(basename "$archive")")
done

# The Debian package and the Windows zips, as `make package` makes them in the
# native build (a zip whose Windows build is missing is not written).
rm -f "$native_dir"/kestrix-"$version"-windows-*.zip "$release_dir"/kestrix_*.deb \
  "$release_dir"/kestrix-*-windows-*.zip
cmake --build "$native_dir" --target package windows_zip >/dev/null
for deb in "$native_dir"/kestrix_"$version"_*.deb; do
  [ -f "$deb" ] || { fail "no Debian package written"; continue; }
  cp "$deb" "$release_dir/"
  artefacts+=("$(basename "$deb")")
done
for windows in x64 x86; do
  zip=kestrix-$version-windows-$windows.zip
  if [ -f "$native_dir/$zip" ]; then
    cp "$native_dir/$zip" "$release_dir/"
    artefacts+=("$zip")
  else
    fail "$zip not written: no $windows Windows build (make windows)"
  fi
done

(cd "$release_dir" && sha256sum "${artefacts[@]}" >SHA256SUMS && sha256sum --quiet -c SHA256SUMS) ||
  fail "SHA256SUMS cannot be written or checked"
[ "$failures" -eq 0 ] || { echo "release: $failures check(s) failed" >&2; exit 1; }
echo "release: ${#artefacts[@]} artefacts and SHA256SUMS in $release_dir (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
