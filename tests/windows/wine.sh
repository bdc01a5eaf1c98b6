#!/usr/bin/env bash
# The Windows programs as a user runs them: under Wine, on a virtual X
# display of their own, driven by keystrokes (xdotool). Each case is a CTest
# test (tests/CMakeLists.txt); the cases of one Windows build share a session,
# a display and a Wine prefix, which a setup test starts and a cleanup test
# stops:
#
#   tests/windows/wine.sh start SESSION WINDOWS_BUILD NATIVE_BUILD
#   tests/windows/wine.sh run SESSION CASE [ARGUMENT...]
#   tests/windows/wine.sh stop SESSION
#
# SESSION is a folder of its own. The Windows programs come from
# WINDOWS_BUILD; the terminal build of NATIVE_BUILD gives the text that each
# screen must show (its programs and its probe) and the WAD files (its mkwad
# and example WADs). What a window shows is read through the window's own copy
# command: Ctrl+Insert puts the screen's text on the clipboard, which xclip
# reads from the X display. The text of a run-time error's message box is read
# from Wine's trace of the message boxes it opens.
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

# The Windows GUI subsystem, no DLL beyond the system's, one icon group
# ICON_1 with one 32x32 image of 24-bit colour.
case_program_file() {
  local exe=$1 headers dlls resources groups icons images objdump
  objdump=$(command -v x86_64-w64-mingw32-objdump || command -v objdump)
  headers=$("$objdump" -p "$WINDOWS_BUILD/$exe")
  check "$exe: Windows GUI subsystem" grep -q 'Subsystem.*(Windows GUI)' <<<"$headers"
  dlls=$(grep 'DLL Name:' <<<"$headers" | awk '{print toupper($3)}' | sort | tr '\n' ' ')
  check "$exe: needs only the system's DLLs (it needs $dlls)" \
    test "$dlls" = "GDI32.DLL KERNEL32.DLL MSVCRT.DLL USER32.DLL "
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

# A run-time error: the message box, no inactive window, and OK ends the run
# with the error number. With "listed", the window with what was listed
# before the failure stays under the running title; else no window opens.
expect_message_box() {
  local exe=$1 text=$2 code=$3 window=$4 what=$5 path
  shift 5
  path=$(title_path "$WINDOWS_BUILD/$exe")
  start_program "$exe" "$@"
  if ! wait_for_window Error; then
    fail "$what: no message box"
    return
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
  expect_exit "$code" "$what: OK"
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

# The run-time error report of the probe's error scenario.
case_probe_error() {
  expect_message_box "$probe_path" "Runtime error 300 at 0ABC:0001." 44 listed "the probe's error" error
}

# A break-off at the probe's prompt.
case_probe_break_off() { case_break_off "$probe_path" ctrl+c; }

# ---- The command ----

main() {
  local command=${1:-} session=${2:-}
  if [ -z "$session" ]; then
    echo "usage: $0 start SESSION WINDOWS_BUILD NATIVE_BUILD | run SESSION CASE [ARGUMENT...] | stop SESSION" >&2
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
