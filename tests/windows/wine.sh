#!/usr/bin/env bash
# The Windows programs as a user runs them: under Wine, on a virtual X
# display of their own, driven by keystrokes (xdotool). Each case is a CTest
# test (tests/CMakeLists.txt); the cases of one Windows build share a session,
# a display and a Wine prefix, which a setup test starts and a cleanup test
# stops:
#
#   tests/windows/wine.sh start SESSION WINDOWS_BUILD NATIVE_BUILD [MAKE_COMMAND]
#   tests/windows/wine.sh run SESSION CASE [ARGUMENT...]
#   tests/windows/wine.sh stop SESSION
#
# SESSION is a folder of its own. The Windows programs come from
# WINDOWS_BUILD; the terminal build of NATIVE_BUILD gives the text that each
# screen must show (its programs and its probe) and the WAD files (its mkwad
# and example WADs); MAKE_COMMAND, which a skip names, makes WINDOWS_BUILD.
# What a window shows is read through the window's own copy command:
# Ctrl+Insert puts the screen's text on the clipboard, which xclip reads from
# the X display. The text of a run-time error's message box is read from
# Wine's trace of the message boxes it opens.
#
# A case passes with exit code 0, fails with 1, and is skipped with 77, saying
# why: when the Windows build is not there, when a tool is missing, or when
# Wine cannot run 32-bit programs. Every wait polls with a deadline. A display
# or Wine that does not start is a failure.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=wine_session.sh
source "$here/wine_session.sh"

# ---- The program files ----

# The program file's subsystem (GUI or CUI, for a console) and the DLLs it
# needs, their names in upper case in byte order, each with a space after it.
expect_program_headers() {
  local exe=$1 subsystem=$2 expected_dlls=$3 headers dlls objdump
  objdump=$(command -v x86_64-w64-mingw32-objdump || command -v objdump)
  headers=$("$objdump" -p "$WINDOWS_BUILD/$exe")
  check "$exe: Windows $subsystem subsystem" grep -q "Subsystem.*(Windows $subsystem)" <<<"$headers"
  dlls=$(grep 'DLL Name:' <<<"$headers" | awk '{print toupper($3)}' | sort | tr '\n' ' ')
  check "$exe: needs only the system's DLLs (it needs $dlls)" test "$dlls" = "$expected_dlls"
}

# The Windows GUI subsystem, no DLL beyond the system's, one icon group
# ICON_1 with one 32x32 image of 24-bit colour.
case_program_file() {
  local exe=$1 resources groups icons images
  expect_program_headers "$exe" GUI "GDI32.DLL KERNEL32.DLL MSVCRT.DLL USER32.DLL "
  resources=$(wrestool -l "$WINDOWS_BUILD/$exe")
  groups=$(grep -c -- '--type=14 ' <<<"$resources")
  icons=$(grep -c -- '--type=3 ' <<<"$resources")
  if [ "$groups" = 1 ] && [ "$icons" = 1 ] && grep -q -- "--type=14 --name='ICON_1'" <<<"$resources"; then
    pass "$exe: one icon group ICON_1 with one icon"
  else
    fail "$exe: the icon resources are"
    echo "$resources"
  fi
  wrestool -x --type=14 --name=ICON_1 -o "$work/$exe.ico" "$WINDOWS_BUILD/$exe"
  images=$(icotool -l "$work/$exe.ico")
  check "$exe: the icon is one 32x32 image of 24-bit colour (it holds $images)" \
    test "$images" = "--icon --index=1 --width=32 --height=32 --bit-depth=24 --palette-size=0"
}

case_same_icon() {
  local first=$1 exe
  shift
  wrestool -x --type=14 --name=ICON_1 -o "$work/$first.ico" "$WINDOWS_BUILD/$first"
  for exe in "$@"; do
    wrestool -x --type=14 --name=ICON_1 -o "$work/$exe.ico" "$WINDOWS_BUILD/$exe"
    check "$first and $exe carry the same icon" cmp -s "$work/$first.ico" "$work/$exe.ico"
  done
}

# ---- The level finders ----

# A listing named on the command line; the window stays, inactive, until
# closed. With a third argument, the window after the listing is saved there.
case_listing() {
  local exe=$1 demo=$2 screenshot=${3:-} path
  path=$(title_path "$WINDOWS_BUILD/$exe")
  start_program "$exe" "$demo"
  if ! wait_for_window "(Inactive $path)"; then
    fail "$exe $demo: no window titled (Inactive $path)"
    return
  fi
  pass "$exe $demo: inactive title after the run"
  # Breaking off does nothing now; the screen copy after it shows that the
  # keys were handled, and the process still waits.
  focus "$window_id"
  xdotool key --clearmodifiers ctrl+c ctrl+Break
  expect_screen "$window_id" "$(cd "$work/wads" && terminal_screen "$(native_of "$exe")" "$demo")" \
    "$exe $demo: the listing"
  if [ -n "$screenshot" ]; then
    mkdir -p "$(dirname "$screenshot")"
    if command -v import >/dev/null; then
      import -window "$window_id" "$screenshot" && echo "saved $screenshot"
    else
      fail "import is not installed (apt-get install imagemagick): no $screenshot"
    fi
  fi
  check "$exe $demo: the process waits for the close" program_running
  close_window "$window_id"
  expect_exit 0 "$exe $demo: closed"
}

# A run of the arguments that ends with a message or the help screen, in an
# inactive window; the exit code after the close.
expect_inactive_screen() {
  local exe=$1 expected=$2 code=$3 what=$4 path
  shift 4
  path=$(title_path "$WINDOWS_BUILD/$exe")
  start_program "$exe" "$@"
  if wait_for_window "(Inactive $path)"; then
    expect_screen "$window_id" "$expected" "$what"
    close_window "$window_id"
    expect_exit "$code" "$what: closed"
  else
    fail "$what: no window titled (Inactive $path)"
  fi
}

case_help() {
  local exe=$1
  expect_inactive_screen "$exe" "$(terminal_screen "$(native_of "$exe")" "/?")" 1 \
    "$exe /?: the help screen" "/?"
}

case_missing_file() {
  local exe=$1
  expect_inactive_screen "$exe" "File NOSUCH cannot be opened." 2 "$exe NOSUCH: the message" NOSUCH
}

# A name typed at the prompt, a slip taken back with Backspace; the title is
# the path while the run goes on.
case_typed_name() {
  local exe=$1 demo=$2 path native
  path=$(title_path "$WINDOWS_BUILD/$exe")
  native=$(native_of "$exe")
  start_program "$exe"
  if ! wait_for_window "$path"; then
    fail "$exe prompt: no window titled $path"
    return
  fi
  pass "$exe prompt: title is the path while running"
  expect_screen "$window_id" "$(terminal_screen "$native" </dev/null)" "$exe prompt: the prompt"
  focus "$window_id"
  xdotool type --delay 20 "${demo}X"
  xdotool key BackSpace Return
  if wait_for_window "(Inactive $path)"; then
    expect_screen "$window_id" "$(printf '%s\n' "$demo" | (cd "$work/wads" && terminal_screen "$native"))" \
      "$exe prompt: the typed name and its listing"
    close_window "$window_id"
    expect_exit 0 "$exe prompt: closed"
  else
    fail "$exe prompt: no window titled (Inactive $path) after the name"
  fi
}

# Ctrl+C, Ctrl+Break or closing the window at the prompt breaks off the run.
case_break_off() {
  local exe=$1 keys=$2 path
  path=$(title_path "$WINDOWS_BUILD/$exe")
  start_program "$exe"
  if ! wait_for_window "$path"; then
    fail "$exe $keys: no window titled $path"
    return
  fi
  focus "$window_id"
  xdotool key --clearmodifiers "$keys"
  expect_exit 255 "$exe prompt: $keys"
  if window_titled "(Inactive $path)" >/dev/null; then fail "$exe $keys: an inactive window stayed"; fi
}

# A run-time error of the program just started: the message box, no
# inactive window, and OK pressed. With "listed", the window with what was
# listed before the failure stays under the running title; else no window
# opens.
check_message_box() {
  local exe=$1 text=$2 window=$3 what=$4 path
  path=$(title_path "$WINDOWS_BUILD/$exe")
  if ! wait_for_window Error; then
    fail "$what: no message box"
    return 1
  fi
  pass "$what: a message box with the default caption"
  if poll 5 grep -qF "$text" "$work/run.log"; then
    pass "$what: it says $text"
  else
    fail "$what: the message box text: $(grep -o 'L".*"' "$work/run.log")"
  fi
  if window_titled "(Inactive $path)" >/dev/null; then fail "$what: the window was made inactive"; fi
  if [ "$window" = listed ]; then
    # (The message box holds the keyboard, so its screen is not copied here.)
    check "$what: the window stays as it was" window_titled "$path"
  elif window_titled "$path" >/dev/null; then
    fail "$what: a window opened, though nothing was written"
  fi
  wait_for_window Error && focus "$window_id"
  xdotool key Return
}

# A run-time error: OK ends the run with the error number.
expect_message_box() {
  local exe=$1 text=$2 code=$3 window=$4 what=$5
  shift 5
  start_program "$exe" "$@"
  check_message_box "$exe" "$text" "$window" "$what" && expect_exit "$code" "$what: OK"
}

case_short_header() {
  expect_message_box "$1" "Runtime error 100 at 0002:0001." 100 none "$1 SHORT" SHORT
}

case_cut_directory() {
  expect_message_box "$1" "Runtime error 100 at 0002:0003." 100 listed "$1 CUT" CUT
}

# A listing longer than the screen: the window keeps its last rows, the top
# ones dropped as each 26th row began; the cursor's row at the bottom is blank.
case_long_listing() {
  local exe=$1
  expect_inactive_screen "$exe" \
    "$(cd "$work/wads" && terminal_screen "$(native_of "$exe")" MANY | tail -n 24)" 0 \
    "$exe, a long listing: the last 24 rows and the cursor's" MANY
}

# A typed line of 130 characters: 126 are kept and echoed, wrapping at column
# 80; the name is their first 64.
case_long_typed_line() {
  local exe=$1 path long_line
  path=$(title_path "$WINDOWS_BUILD/$exe")
  long_line=$(printf 'A%.0s' $(seq 130))
  start_program "$exe"
  if ! wait_for_window "$path"; then
    fail "a long typed line: no window titled $path"
    return
  fi
  type_echoed "$window_id" "$long_line"
  xdotool key Return
  if wait_for_window "(Inactive $path)"; then
    expect_screen "$window_id" \
      "$(printf '%s\n' "$long_line" | (cd "$work/wads" && terminal_screen "$(native_of "$exe")"))" \
      "a long typed line: 126 characters kept, wrapped at column 80"
    close_window "$window_id"
    expect_exit 2 "a long typed line: closed"
  else
    fail "a long typed line: no inactive window"
  fi
}

# A WAD dropped on the program in Explorer, which starts the program with
# both paths quoted: here the program in a folder whose name has a blank and
# one path holding blanks, which Wine puts into the command line quoted.
case_dropped_file() {
  local exe=$1 demo=$2 program wad
  program="C:\\Program Files\\Kestrix\\$exe"
  wad='C:\Doom WADs\with blanks\MAPS.WAD'
  mkdir -p "$WINEPREFIX/drive_c/Program Files/Kestrix" "$WINEPREFIX/drive_c/Doom WADs/with blanks"
  cp "$WINDOWS_BUILD/$exe" "$WINEPREFIX/drive_c/Program Files/Kestrix/$exe"
  cp "$work/wads/$demo.WAD" "$WINEPREFIX/drive_c/Doom WADs/with blanks/MAPS.WAD"
  (cd "$work/wads" && exec wine "$program" "$wad" </dev/null >"$work/run.log" 2>&1) &
  program_pid=$!
  if wait_for_window "(Inactive $program)"; then
    expect_screen "$window_id" "$(cd "$work/wads" && terminal_screen "$(native_of "$exe")" "$demo")" \
      "\"$program\" \"$wad\": the listing"
    close_window "$window_id"
    expect_exit 0 "$exe on a dropped file: closed"
  else
    fail "\"$program\" \"$wad\": no window titled (Inactive $program)"
  fi
}

# An empty quoted name, "": the run ends with exit code 1, writing nothing,
# so no window opens.
case_empty_name() {
  local exe=$1 path
  path=$(title_path "$WINDOWS_BUILD/$exe")
  start_program "$exe" ""
  expect_exit 1 "$exe \"\": an empty name"
  if window_titled "$path" >/dev/null || window_titled "(Inactive $path)" >/dev/null; then
    fail "$exe \"\": a window opened, though nothing was written"
  fi
}

# A path longer than the title buffer: the title holds its first 79 characters.
case_long_path() {
  local exe=$1 long_dir long_path
  long_dir=$work/a-directory-whose-name-is-long-enough/to-make-the-path-of-the-program/longer-than-80
  mkdir -p "$long_dir"
  cp "$WINDOWS_BUILD/$exe" "$long_dir/$exe"
  long_path=$(wine winepath -w "$long_dir/$exe" 2>/dev/null | tr -d '\r')
  (cd "$work/wads" && exec wine "$long_dir/$exe" MAPDEMO </dev/null >"$work/run.log" 2>&1) &
  program_pid=$!
  if wait_for_window "(Inactive ${long_path:0:79})"; then
    pass "title of a long path: (Inactive ${long_path:0:79})"
    close_window "$window_id"
    expect_exit 0 "long path: closed"
  else
    fail "long path: no window titled (Inactive ${long_path:0:79})"
  fi
}

# ---- The probe of the back end (tests/platform_probe/probe.h) ----

# The probe's scenario with its arguments, in an inactive window that shows
# what the terminal build's probe writes, and the same exit code.
case_probe() {
  local native=$NATIVE_BUILD/$native_probe_path expected code=0
  expected=$(cd "$work/wads" && terminal_screen "$native" "$@")
  (cd "$work/wads" && "$native" "$@" >/dev/null 2>&1) || code=$?
  expect_inactive_screen "$probe_path" "$expected" "$code" "the probe's $*" "$@"
}

# Typed lines at the probe's prompts, each echoed key by key: the window shows
# what the terminal build's probe writes for them from a pipe.
case_probe_typed_lines() {
  local native=$NATIVE_BUILD/$native_probe_path path lines line
  lines=("TYPED" "abcdef" "$(printf 'x%.0s' $(seq 130))")
  path=$(title_path "$WINDOWS_BUILD/$probe_path")
  start_program "$probe_path"
  if ! wait_for_window "$path"; then
    fail "the probe's typed lines: no window titled $path"
    return
  fi
  for line in "${lines[@]}"; do
    type_echoed "$window_id" "$line"
    xdotool key Return
  done
  if wait_for_window "(Inactive $path)"; then
    expect_screen "$window_id" "$(printf '%s\n' "${lines[@]}" | terminal_screen "$native")" \
      "the probe's typed lines"
    close_window "$window_id"
    expect_exit 0 "the probe's typed lines: closed"
  else
    fail "the probe's typed lines: no inactive window"
  fi
}

# A run that writes nothing opens no window.
case_probe_quiet() {
  local path
  path=$(title_path "$WINDOWS_BUILD/$probe_path")
  start_program "$probe_path" quiet
  expect_exit 3 "the probe's quiet"
  if window_titled "$path" >/dev/null || window_titled "(Inactive $path)" >/dev/null; then
    fail "the probe's quiet: a window opened, though nothing was written"
  fi
}

# The run-time error report of the probe's error scenario, started from a
# batch file: its ERRORLEVEL is the whole error number, 512, whose low 8
# bits are 0 (Wine's own exit status holds only those).
case_probe_error() {
  start_from_batch "$probe_path" error
  check_message_box "$probe_path" "Runtime error 512 at 0ABC:0001." listed "the probe's error" &&
    expect_errorlevel 512 "the probe's error: OK"
}

# A break-off at the probe's prompt.
case_probe_break_off() { case_break_off "$probe_path" ctrl+c; }

# ---- KESTRIX.EXE, the console program ----

# A Windows console program that needs only the system's DLLs.
case_kestrix_program_file() {
  # ADVAPI32, USER32 and WS2_32 are those of libgcrypt and libgpg-error.
  expect_program_headers "$kestrix_exe" CUI "ADVAPI32.DLL KERNEL32.DLL MSVCRT.DLL USER32.DLL WS2_32.DLL "
}

# The folder of the kestrix cases, $work/kestrix: KESTRIX.EXE, the batch file
# that runs it as a launcher would, and a tree of WADs whose folder and file
# names are in other alphabets, with a file that is no WAD; beside it a PK3
# and a folder of more WADs.
kestrix_folder=
make_kestrix_folder() {
  kestrix_folder=$work/kestrix
  rm -rf "$kestrix_folder"
  mkdir -p "$kestrix_folder/tree/Ünïcödé" "$kestrix_folder/tree/Ελληνικά"
  cp "$WINDOWS_BUILD/$kestrix_exe" "$kestrix_folder/"
  cp "$work"/wads/*.WAD "$kestrix_folder/tree/"
  rm "$kestrix_folder/tree/SHORT.WAD" "$kestrix_folder/tree/CUT.WAD"
  cp "$work/wads/CUT.WAD" "$kestrix_folder/"
  cp "$work/wads/MANY.WAD" "$kestrix_folder/tree/Ünïcödé/Дум.WAD"
  cp "$work/wads/MAPDEMO.WAD" "$kestrix_folder/tree/Ελληνικά/χάρτης.wad"
  printf 'not a WAD\r\n' >"$kestrix_folder/tree/Ελληνικά/README.TXT"
  # Beside the tree, a PK3: a WAD deflated and one of maps/, as a zip is read
  # through Windows's file calls too.
  python3 -c 'import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as pk3:
    pk3.write(sys.argv[2], "wads/MANY.WAD")
    pk3.write(sys.argv[3], "maps/Castle.wad", zipfile.ZIP_STORED)' \
    "$kestrix_folder/mod.pk3" "$work/wads/MANY.WAD" "$work/wads/MAPDEMO.WAD"
  # Beside them, a WAD of a level in each of the four forms, markers of any
  # name, and Debian's Freedoom WADs where they are installed.
  mkdir -p "$kestrix_folder/more"
  "$NATIVE_BUILD/mkwad" "$kestrix_folder/more/FORMS.WAD" PWAD \
    E1M10 THINGS LINEDEFS SIDEDEFS VERTEXES SECTORS \
    MAP100 THINGS LINEDEFS SIDEDEFS VERTEXES SECTORS BEHAVIOR \
    TEST THINGS LINEDEFS SIDEDEFS VERTEXES SECTORS LEAFS CORAX02 TEXTMAP ENDMAP
  local debian_wad
  for debian_wad in /usr/share/games/doom/freedoom1.wad /usr/share/games/doom/freedoom2.wad \
    /usr/share/games/doom/freedm.wad; do
    if [ -f "$debian_wad" ]; then ln -s "$debian_wad" "$kestrix_folder/more/"; fi
  done
  # The output and errors to files, and ERRORLEVEL after the run. (Not
  # "echo %ERRORLEVEL%> FILE": a code of 1 or 2 would redirect that handle.)
  printf '@%s %%* > out.txt 2> err.txt\r\n@> code.txt echo %%ERRORLEVEL%%\r\n' "$kestrix_exe" \
    >"$kestrix_folder/run.bat"
}

# Runs KESTRIX.EXE with the arguments through the batch file under cmd.exe,
# and the terminal build's kestrix with them in the same folder, into
# $kestrix_folder/{out,err,code}.txt and native-{out,err}.txt and
# $native_code. The arguments reach Wine as UTF-8.
run_kestrix_both() {
  run_kestrix_windows "$@"
  run_kestrix_native "$@"
}

# The first half of run_kestrix_both: KESTRIX.EXE alone.
run_kestrix_windows() {
  rm -f "$kestrix_folder"/{out,err,code}.txt
  (cd "$kestrix_folder" && LC_ALL=C.UTF-8 wine cmd /c run.bat "$@" </dev/null >cmd.log 2>&1)
}

# The second half of run_kestrix_both: the terminal build's kestrix alone.
run_kestrix_native() {
  native_code=0
  (cd "$kestrix_folder" && "$NATIVE_BUILD/$native_kestrix_path" "$@" \
    </dev/null >native-out.txt 2>native-err.txt) || native_code=$?
}

# ERRORLEVEL after the run of run_kestrix_both.
errorlevel() { tr -d '\r ' <"$kestrix_folder/code.txt" 2>/dev/null; }

# Expects what KESTRIX.EXE wrote to standard output (and, with the argument
# err, to standard error) to be, byte for byte, what the terminal build
# wrote, and both exit codes, ERRORLEVEL and the terminal build's, to be code.
expect_same_as_native() {
  local code=$1 what=$2 stream
  shift 2
  check "$what: ERRORLEVEL $(errorlevel), expected $code" test "$(errorlevel)" = "$code"
  check "$what: the terminal build's exit code $native_code, expected $code" \
    test "$native_code" = "$code"
  for stream in out "$@"; do
    if cmp -s "$kestrix_folder/native-$stream.txt" "$kestrix_folder/$stream.txt"; then
      pass "$what: standard $stream as the terminal build's, byte for byte"
    else
      fail "$what: standard $stream differs from the terminal build's:"
      diff "$kestrix_folder/native-$stream.txt" "$kestrix_folder/$stream.txt" | head -n 20
    fi
  done
}

# A folder walked, with folder and WAD names in other alphabets, a PK3, a
# WAD of the four forms and Debian's Freedoom WADs, for people (text) or for
# programs (json), captured through cmd.exe's redirection.
case_kestrix_walk() {
  local form=$1 option=()
  [ "$form" = json ] && option=(--json)
  make_kestrix_folder
  run_kestrix_both "${option[@]}" tree mod.pk3 more
  check "kestrix $form: the WADs below a folder named in another alphabet are listed" \
    grep -q 'tree/Ünïcödé/Дум.WAD' "$kestrix_folder/out.txt"
  check "kestrix $form: the WAD in the PK3 is listed" \
    grep -q 'wads/MANY.WAD' "$kestrix_folder/out.txt"
  check "kestrix $form: the levels of each of the four forms are listed" \
    grep -q 'CORAX02' "$kestrix_folder/out.txt"
  expect_same_as_native 0 "kestrix ${option[*]} tree" err
}

# Paths named on the command line in other alphabets, and a damaged WAD:
# the others are listed, the damage is reported, ERRORLEVEL is 2.
case_kestrix_named_paths() {
  local form=$1 option=()
  [ "$form" = json ] && option=(--json)
  make_kestrix_folder
  run_kestrix_both "${option[@]}" "tree/Ελληνικά/χάρτης.wad" CUT.WAD "tree/Ünïcödé/Дум.WAD"
  expect_same_as_native 2 "kestrix ${option[*]} with a damaged WAD" err
}

# The statistics and digests of the tree, the PK3 and the more WADs, with a
# text file beside a WAD whose name is in another alphabet: the same bytes as
# the terminal build's.
case_kestrix_stats() {
  make_kestrix_folder
  printf 'Title : Χάρτης\r\nGame  : Doom II\r\n' >"$kestrix_folder/tree/Ελληνικά/χάρτης.TXT"
  run_kestrix_both --json --stats --hash tree mod.pk3 more
  check "kestrix --stats: each level has its statistics" grep -q '"stats": {"things"' \
    "$kestrix_folder/out.txt"
  check "kestrix --stats: the text file beside the WAD is found" grep -q '"text_file": {"name"' \
    "$kestrix_folder/out.txt"
  check "kestrix --hash: each WAD has its digests" grep -q '"md5": "[0-9a-f]\{32\}"' \
    "$kestrix_folder/out.txt"
  expect_same_as_native 0 "kestrix --json --stats --hash tree mod.pk3 more" err
}

# Pictures drawn into a folder named in other alphabets, made with its
# parent: a WAD named in another alphabet, the PK3 (a WAD deflated in it and
# one of maps/) and the more WADs. KESTRIX.EXE and the terminal build each
# draw into the same path in turn, the first folder moved aside before the
# second run: the same output, and the same files under the same names,
# byte for byte, with no file left under a temporary name.
case_kestrix_draw() {
  local pictures="Картинки/Ελληνικά" arguments
  make_kestrix_folder
  arguments=(--json --stats --draw "$pictures" "tree/Ελληνικά/χάρτης.wad" mod.pk3 more)
  run_kestrix_windows "${arguments[@]}"
  if [ -d "$kestrix_folder/$pictures" ]; then
    mv "$kestrix_folder/$pictures" "$kestrix_folder/windows-pictures"
  fi
  run_kestrix_native "${arguments[@]}"
  expect_same_as_native 0 "kestrix ${arguments[*]}" err
  check "kestrix --draw: each level names its picture and thumbnail" \
    grep -q '"picture": "[A-Za-z0-9_-]*\.svg", "thumbnail": "[A-Za-z0-9_-]*\.png"' \
    "$kestrix_folder/out.txt"
  check "kestrix --draw: KESTRIX.EXE wrote the page" test -s "$kestrix_folder/windows-pictures/index.html"
  check "kestrix --draw: the terminal build wrote the page" test -s "$kestrix_folder/$pictures/index.html"
  local pictures_named files
  pictures_named=$(grep -o '"\(picture\|thumbnail\)": "[^"]*"' "$kestrix_folder/out.txt" | sort -u | wc -l)
  files=$(find "$kestrix_folder/windows-pictures" -type f | wc -l)
  check "kestrix --draw: KESTRIX.EXE wrote the $pictures_named files named and the page, no other ($files)" \
    test "$files" = "$((pictures_named + 1))"
  if diff -r "$kestrix_folder/$pictures" "$kestrix_folder/windows-pictures" >"$kestrix_folder/differences.txt"; then
    pass "kestrix --draw: $files files the same as the terminal build's, byte for byte"
  else
    fail "kestrix --draw: the files differ from the terminal build's:"
    head -n 20 "$kestrix_folder/differences.txt"
  fi
}

# A path that is not there: an error of the system, in its words, on
# standard error; nothing on standard output; ERRORLEVEL 2.
case_kestrix_missing_file() {
  make_kestrix_folder
  run_kestrix_both NOSUCH.WAD
  check "kestrix NOSUCH.WAD: ERRORLEVEL 2 (it is $(errorlevel))" test "$(errorlevel)" = 2
  check "kestrix NOSUCH.WAD: nothing on standard output" test ! -s "$kestrix_folder/out.txt"
  check "kestrix NOSUCH.WAD: the message names the path ($(cat "$kestrix_folder/err.txt"))" \
    grep -q '^kestrix: NOSUCH.WAD: .' "$kestrix_folder/err.txt"
}

# Files whose names on the host are not UTF-8 (a surrogate's three bytes, a
# byte 0xFF): Wine gives them names of its own, under which both are found
# and read; the output is UTF-8 (ERRORLEVEL 0).
case_kestrix_host_bytes() {
  make_kestrix_folder
  mkdir "$kestrix_folder/bytes"
  cp "$work/wads/MAPDEMO.WAD" "$kestrix_folder/bytes/$(printf 'a\355\240\200.wad')"
  cp "$work/wads/MAPDEMO.WAD" "$kestrix_folder/bytes/$(printf 'b\377.wad')"
  run_kestrix_both bytes
  check "kestrix, names not UTF-8: ERRORLEVEL 0 (it is $(errorlevel))" test "$(errorlevel)" = 0
  check "kestrix, names not UTF-8: both WADs listed" \
    test "$(grep -c '^    12 levels$' "$kestrix_folder/out.txt")" = 2
  check "kestrix, names not UTF-8: the output is UTF-8" \
    iconv -f UTF-8 -t UTF-8 -o /dev/null "$kestrix_folder/out.txt"
}

# Names that are no file or folder: the device NUL and a FIFO of the host,
# which no one writes to, are each an error, without a wait; the rest are
# listed (ERRORLEVEL 2).
case_kestrix_devices() {
  make_kestrix_folder
  mkfifo "$kestrix_folder/FIFO"
  run_kestrix_both NUL FIFO tree
  check "kestrix NUL FIFO tree: ERRORLEVEL 2 (it is $(errorlevel))" test "$(errorlevel)" = 2
  check "kestrix NUL: an error ($(cat "$kestrix_folder/err.txt"))" \
    grep -qx 'kestrix: NUL: not a regular file or folder (character device)' \
    "$kestrix_folder/err.txt"
  check "kestrix FIFO: an error" \
    grep -qx 'kestrix: FIFO: not a regular file or folder (pipe)' "$kestrix_folder/err.txt"
  (cd "$kestrix_folder" && "$NATIVE_BUILD/$native_kestrix_path" tree >native-out.txt)
  check "kestrix NUL FIFO tree: the rest as the terminal build lists it" \
    cmp "$kestrix_folder/native-out.txt" "$kestrix_folder/out.txt"
}

# Usage errors (ERRORLEVEL 1), --help and --version (0), as the terminal build.
case_kestrix_command_line() {
  make_kestrix_folder
  run_kestrix_both --help
  expect_same_as_native 0 "kestrix --help" err
  run_kestrix_both --version
  expect_same_as_native 0 "kestrix --version" err
  run_kestrix_both --no-such-option tree
  expect_same_as_native 1 "kestrix --no-such-option" err
  run_kestrix_both
  expect_same_as_native 1 "kestrix without a path" err
}

# A loop of links: Wine shows a host's link to a folder as the folder itself,
# so the walk meets the folder again below it, which it tells by the folder's
# identity: an error for the loop (ERRORLEVEL 2), and the rest listed as the
# terminal build lists them, which passes over links to folders.
case_kestrix_link_loop() {
  make_kestrix_folder
  ln -s .. "$kestrix_folder/tree/Ünïcödé/loop"
  run_kestrix_both tree
  check "kestrix, a loop of links: ERRORLEVEL 2 (it is $(errorlevel))" test "$(errorlevel)" = 2
  check "kestrix, a loop of links: the loop is reported ($(cat "$kestrix_folder/err.txt"))" \
    grep -qx 'kestrix: tree/Ünïcödé/loop: folder loop: the same folder as tree' \
    "$kestrix_folder/err.txt"
  check "kestrix, a loop of links: the rest as the terminal build lists it" \
    cmp "$kestrix_folder/native-out.txt" "$kestrix_folder/out.txt"
}

# Standard output a pipe: into MORE under cmd.exe, whose copy of lines
# shorter than 80 columns is exact but for its page prompts; and into a reader that goes away, which
# ends the run quietly with 141, as a POSIX shell shows a run ended by SIGPIPE.
case_kestrix_pipe() {
  local code _
  make_kestrix_folder
  (cd "$kestrix_folder" && LC_ALL=C.UTF-8 wine cmd /c "$kestrix_exe tree | more > piped.txt" \
    </dev/null >cmd.log 2>&1)
  (cd "$kestrix_folder" && "$NATIVE_BUILD/$native_kestrix_path" tree >native-piped.txt)
  grep -v -- '^-- More... --$' "$kestrix_folder/piped.txt" >"$kestrix_folder/unpaged.txt"
  check "kestrix tree | more: what MORE copied is the terminal build's listing" \
    cmp "$kestrix_folder/native-piped.txt" "$kestrix_folder/unpaged.txt"
  # Far more than a pipe holds: the reader goes after a line. Under a heavy
  # load 32-bit Wine has left about one such run in forty running after
  # the reader went away, with this build and with those before it (cause
  # not found; docs/windows.md): a run not ended in 60 s is made once again,
  # and two such runs fail.
  local trees=() attempt
  for _ in $(seq 200); do trees+=(tree); done
  for attempt in 1 2; do
    (cd "$kestrix_folder" && exec timeout 60 wine "$kestrix_exe" --json "${trees[@]}" \
      2>"$kestrix_folder/gone-err.txt") | head -n 1 >/dev/null
    code=${PIPESTATUS[0]}
    [ "$code" != 124 ] && break
    echo "note: kestrix | head -n 1: run $attempt had not ended after 60 s"
  done
  check "kestrix | head -n 1: exit code 141 (it is $code)" test "$code" = 141
  check "kestrix | head -n 1: nothing on standard error" test ! -s "$kestrix_folder/gone-err.txt"
}

# Standard output a console (a pseudo-terminal, which Wine makes the
# console): the listing shows, written as wide text, as the terminal build
# writes it, names in other alphabets too.
case_kestrix_console() {
  local code=0
  command -v python3 >/dev/null || skip "python3 is not installed (apt-get install python3)"
  make_kestrix_folder
  (cd "$kestrix_folder" && LC_ALL=C.UTF-8 python3 "$here/console_screen.py" \
    wine "$kestrix_exe" tree >console.txt) || code=$?
  (cd "$kestrix_folder" && "$NATIVE_BUILD/$native_kestrix_path" tree >native-out.txt)
  check "kestrix tree on a console: exit code 0 (it is $code)" test "$code" = 0
  if cmp -s "$kestrix_folder/native-out.txt" "$kestrix_folder/console.txt"; then
    pass "kestrix tree on a console: the terminal build's listing"
  else
    fail "kestrix tree on a console: the console shows"
    diff "$kestrix_folder/native-out.txt" "$kestrix_folder/console.txt" | head -n 20
  fi
}

# Ctrl+C or Ctrl+Break typed at the console of a run whose output goes into
# a pipe: what came out is a prefix of whole lines of the full output, and the
# run ends with STATUS_CONTROL_C_EXIT, of which Wine's host shows the low 8
# bits (58). Skipped, saying so, when the run ended before the key took effect.
case_kestrix_break_off() {
  local key=$1 code=0 trees=() _
  command -v python3 >/dev/null || skip "python3 is not installed (apt-get install python3)"
  make_kestrix_folder
  for _ in $(seq 400); do trees+=(tree); done
  (cd "$kestrix_folder" && "$NATIVE_BUILD/$native_kestrix_path" --json "${trees[@]}" >full.txt)
  (cd "$kestrix_folder" && python3 "$here/console_break.py" "$key" full.txt \
    wine "$kestrix_exe" --json "${trees[@]}") >"$kestrix_folder/break.log" 2>&1 || code=$?
  cat "$kestrix_folder/break.log"
  if [ "$code" = "$kSkipped" ]; then skip "the run ended before the key $key took effect"; fi
  check "key $key: the output is a prefix of whole lines" test "$code" = 0
  check "key $key: exit code 58, STATUS_CONTROL_C_EXIT's low 8 bits" \
    grep -q '^exit code 58,' "$kestrix_folder/break.log"
}

# ---- draw_pictures, the pictures of levels ----

# The pictures, thumbnails and page of Debian's Freedoom and FreeDM WADs,
# drawn by the Windows build's draw_pictures into a folder named in another
# alphabet (made with its parent) and by the terminal build's in the same
# folder: every file the same, byte for byte.
case_pictures_same_bytes() {
  local folder=$work/pictures debian_wad wads=() code=0
  [ -f "$WINDOWS_BUILD/draw_pictures.exe" ] || skip "no draw_pictures.exe in $WINDOWS_BUILD"
  rm -rf "$folder"
  mkdir -p "$folder"
  for debian_wad in /usr/share/games/doom/freedoom1.wad /usr/share/games/doom/freedoom2.wad \
    /usr/share/games/doom/freedm.wad; do
    if [ -f "$debian_wad" ]; then
      ln -s "$debian_wad" "$folder/"
      wads+=("$(basename "$debian_wad")")
    fi
  done
  [ ${#wads[@]} -gt 0 ] || skip "Debian's Freedoom WADs are not installed (apt-get install freedoom freedm)"
  cp "$WINDOWS_BUILD/draw_pictures.exe" "$folder/"
  (cd "$folder" && LC_ALL=C.UTF-8 wine ./draw_pictures.exe "windows/Карты" "${wads[@]}" \
    </dev/null >windows.txt 2>windows-err.txt) || code=$?
  check "draw_pictures.exe: exit code 0 (it is $code)" test "$code" = 0
  (cd "$folder" && "$NATIVE_BUILD/draw_pictures" "native/Карты" "${wads[@]}" \
    </dev/null >native.txt 2>native-err.txt)
  check "the Windows build drew as many levels as the terminal build" \
    test "$(tr -d '\r' <"$folder/windows.txt" | wc -l)" = "$(wc -l <"$folder/native.txt")"
  check "the Windows build named the files as the terminal build" \
    diff <(tr -d '\r' <"$folder/windows.txt") "$folder/native.txt"
  if diff -r "$folder/native" "$folder/windows" >"$folder/differences.txt"; then
    pass "$(find "$folder/native" -type f | wc -l) files the same, byte for byte"
  else
    fail "the pictures differ from the terminal build's:"
    head -n 20 "$folder/differences.txt"
  fi
}

# ---- The command ----

main() {
  local command=${1:-} session=${2:-}
  if [ -z "$session" ]; then
    echo "usage: $0 start SESSION WINDOWS_BUILD NATIVE_BUILD [MAKE_COMMAND] | run SESSION CASE [ARGUMENT...] | stop SESSION" >&2
    exit 2
  fi
  shift 2
  case $command in
    start) start_session "$session" "$@" ;;
    stop)
      stop_session "$session"
      # The prefix (some 700 MB) stays only to look into a failure.
      [ -e "$session/failed" ] || rm -rf "$session"
      ;;
    run)
      use_session "$session"
      local name=${1:-}
      shift
      if ! declare -F "case_$name" >/dev/null; then
        echo "$0: no case $name" >&2
        exit 2
      fi
      "case_$name" "$@"
      stop_program
      if [ "$failed" -ne 0 ]; then touch "$session/failed"; fi
      ;;
    *)
      echo "$0: unknown command $command" >&2
      exit 2
      ;;
  esac
  [ "$failed" -eq 0 ]
}

main "$@"
