#!/usr/bin/env bash
# KX2W.EXE and KX1W.EXE as a user runs them: under Wine, on a virtual X
# display of their own, driven by keystrokes (xdotool). The programs may be
# built for 64-bit or 32-bit Windows; a 32-bit build is skipped, saying so,
# where Wine cannot run 32-bit programs.
#
#   tests/windows/wine_test.sh WINDOWS_BUILD_DIR NATIVE_BUILD_DIR [SCREENSHOT.png]
#
# What a window shows is read through the window's own copy command:
# Ctrl+Insert puts the screen's text on the clipboard, which xclip reads from
# the X display. The text of a run-time error's message box is read from
# Wine's trace of the message boxes it opens. The terminal build (kx2w, kx1w
# of NATIVE_BUILD_DIR) gives the text that each screen must show, and mkwad
# the WAD files. With SCREENSHOT.png, KX2W.EXE's window after a listing is
# saved there.
#
# Every wait polls with a deadline. A display or Wine that does not start is
# a failure.
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 WINDOWS_BUILD_DIR NATIVE_BUILD_DIR [SCREENSHOT.png]" >&2
  exit 2
fi
windows_build=$(realpath "$1")
native_build=$(realpath "$2")
screenshot=${3:+$(realpath -m "$3")}

work=$windows_build/wine-test
failures=0
xvfb_pid=
started_wineserver=

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

pass() { echo "ok: $*"; }

cleanup() {
  if [ -n "$started_wineserver" ]; then wineserver -k >/dev/null 2>&1; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Waits until a command succeeds, at most the given number of seconds.
poll() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

# ---- The display, the Wine prefix and the fixtures ----

for tool in wine wineserver Xvfb xdotool xclip xwininfo wrestool icotool ${screenshot:+import}; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
for file in "$windows_build/KX2W.EXE" "$windows_build/KX1W.EXE" "$native_build/kx2w" \
  "$native_build/kx1w" "$native_build/mkwad"; do
  [ -x "$file" ] || { echo "FAIL: $file is missing; build it first"; exit 1; }
done

# ---- The program files: GUI subsystem, no DLL beyond the system's, the icon ----

# It reads the headers of 32-bit and 64-bit programs alike.
objdump=$(command -v x86_64-w64-mingw32-objdump || command -v objdump)
# 32-bit programs need Wine's 32-bit loader, which Debian's wine32 brings.
if "$objdump" -f "$windows_build/KX2W.EXE" | grep -q 'file format pei-i386' &&
  [ ! -x /usr/lib/wine/wine ]; then
  echo "SKIP: $windows_build holds 32-bit programs, and Wine's 32-bit loader is not installed" \
    "(dpkg --add-architecture i386 && apt-get update && apt-get install wine32:i386)"
  exit 0
fi

rm -rf "$work"
mkdir -p "$work/wads" "$work/icons"
for exe in KX2W.EXE KX1W.EXE; do
  headers=$("$objdump" -p "$windows_build/$exe")
  grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" && pass "$exe: Windows GUI subsystem" ||
    fail "$exe: not a Windows GUI program"
  dlls=$(grep 'DLL Name:' <<<"$headers" | awk '{print toupper($3)}' | sort | tr '\n' ' ')
  [ "$dlls" = "GDI32.DLL KERNEL32.DLL MSVCRT.DLL USER32.DLL " ] &&
    pass "$exe: needs only the system's DLLs" || fail "$exe: needs the DLLs $dlls"
  resources=$(wrestool -l "$windows_build/$exe")
  groups=$(grep -c -- '--type=14 ' <<<"$resources")
  icons=$(grep -c -- '--type=3 ' <<<"$resources")
  if [ "$groups" = 1 ] && [ "$icons" = 1 ] && grep -q -- "--type=14 --name='ICON_1'" <<<"$resources"; then
    pass "$exe: one icon group ICON_1 with one icon"
  else
    fail "$exe: the icon resources are"
    echo "$resources"
  fi
  wrestool -x --type=14 --name=ICON_1 -o "$work/icons/$exe.ico" "$windows_build/$exe"
  images=$(icotool -l "$work/icons/$exe.ico")
  [ "$images" = "--icon --index=1 --width=32 --height=32 --bit-depth=24 --palette-size=0" ] &&
    pass "$exe: the icon is one 32x32 image of 24-bit colour" || fail "$exe: the icon holds $images"
done
cmp -s "$work/icons/KX2W.EXE.ico" "$work/icons/KX1W.EXE.ico" && pass "both programs carry the same icon" ||
  fail "the two programs carry different icons"

display_number=
for number in $(seq 91 150); do
  if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then
    display_number=$number
    break
  fi
done
[ -n "$display_number" ] || { echo "FAIL: no free X display number"; exit 1; }
export DISPLAY=:$display_number
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
# Our server, not another one on the same number.
if ! poll 20 xwininfo -root >/dev/null 2>&1 || ! kill -0 "$xvfb_pid" 2>/dev/null; then
  echo "FAIL: Xvfb did not start on $DISPLAY"
  cat "$work/xvfb.log"
  exit 1
fi

export HOME=${HOME:-$work}
export WINEPREFIX=$work/prefix
export WINEDEBUG=-all
# No Mono or Gecko installers at the first start.
export WINEDLLOVERRIDES="mscoree,mshtml="
echo "Starting Wine in $WINEPREFIX (the first start takes a while)"
started_wineserver=yes
if ! timeout 300 wine wineboot --init </dev/null >"$work/wineboot.log" 2>&1; then
  echo "FAIL: wineboot did not finish"
  cat "$work/wineboot.log"
  exit 1
fi
# The first start goes on updating the prefix after wineboot returns; on a
# machine where Wine was only just installed, a change made meanwhile can be
# refused. Wait for it, and try the change a few times before giving up.
timeout 120 wineserver -w
# Wine draws the windows' frames and title bars itself, as no window manager
# runs on the display.
set_up=no
for attempt in 1 2 3; do
  if timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null \
    >>"$work/wineboot.log" 2>&1; then
    set_up=yes
    break
  fi
  echo "reg add: attempt $attempt failed" >>"$work/wineboot.log"
  timeout 60 wineserver -w
done
if [ "$set_up" != yes ]; then
  echo "FAIL: cannot set up the Wine prefix"
  cat "$work/wineboot.log"
  exit 1
fi
timeout 60 wineserver -w
# Debian's Wine does not find its own fonts (fonts-wine) by itself: without
# Marlett the title bar's buttons show letters. Linked into the prefix, they
# are found.
if [ -d /usr/share/wine/fonts ]; then
  ln -sf /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
fi
# One server for all the runs below.
wineserver -p

cd "$work/wads" || exit 1
mkwad=$native_build/mkwad
"$mkwad" MAPS.WAD IWAD PLAYPAL --level MAP01 MAP02 MAP03 MAP04 MAP05 MAP06 MAP07 MAP08 MAP09 \
  MAP10 MAP11 MAP12 --lump ENDOOM
"$mkwad" EPIS.WAD PWAD --level E1M1 E1M2 E1M3 E1M4 E1M5 E1M6 E1M7 E1M8 E1M9 E2M1 --lump DEMO1
# 243 levels: the heading and 27 rows of names, more than the screen holds.
"$mkwad" MANY.WAD PWAD --level $(for i in $(seq 243); do printf 'MAP%02d ' $(((i - 1) % 99 + 1)); done)
# A header cut short: 11 bytes.
printf 'PWAD\0\0\0\0\0\0\0' >SHORT.WAD
# A directory that says 6 entries but holds 4.
"$mkwad" CUT.WAD PWAD MAP01 E1M1 MAP02 E1M2
printf '\6' | dd of=CUT.WAD bs=1 seek=4 conv=notrunc status=none

# ---- Driving a program ----

program_pid=

# Starts a program in the background, with the msgbox trace in its log.
start_program() {
  local exe=$1
  shift
  WINEDEBUG=-all,trace+msgbox wine "$windows_build/$exe" "$@" </dev/null >"$work/run.log" 2>&1 &
  program_pid=$!
}

# The window whose title is exactly $1, as an X window id, or nothing. (A
# pattern for the search could miss a title cut to the 79 characters.)
window_titled() {
  local id
  for id in $(xdotool search --name . 2>/dev/null); do
    if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# Waits for the window titled $1 and sets window_id.
window_id=
wait_for_window() {
  local deadline=$((SECONDS + 30))
  window_id=
  until window_id=$(window_titled "$1"); do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

focus() {
  timeout 5 xdotool windowfocus --sync "$1" >/dev/null 2>&1 || xdotool windowfocus "$1"
}

# The text of the window's screen, by its Ctrl+Insert copy, lines ending in LF.
# The clipboard is taken over first, so that an old copy is never read as new.
screen_of() {
  # xclip stays to serve its text until another owner comes: away from our output.
  printf 'no copy' | timeout 5 xclip -selection clipboard -i >/dev/null 2>&1
  focus "$1"
  xdotool key --clearmodifiers ctrl+Insert
  sleep 0.2
  timeout 5 xclip -selection clipboard -o 2>/dev/null | tr -d '\0\r'
}

# What the terminal build writes, as the window's screen holds it: lines
# wrapped at column 80, no blanks at their ends, no empty lines at the bottom.
# (No case here has a line of exactly 80, after which the window leaves an
# empty row.)
terminal_screen() {
  "$@" 2>/dev/null | tr -d '\r' | fold -w 80 | sed 's/ *$//' |
    sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
}

# Expects the window's screen to show $2, polling while the copy finds its way.
expect_screen() {
  local id=$1 expected=$2 what=$3 shown
  local deadline=$((SECONDS + 10))
  while :; do
    shown=$(screen_of "$id")
    if [ "$shown" = "$expected" ]; then
      pass "$what"
      return 0
    fi
    [ $SECONDS -ge $deadline ] && break
  done
  fail "$what: the window shows"
  printf '%s\n' "$shown" | sed 's/^/    | /'
  echo "  expected"
  printf '%s\n' "$expected" | sed 's/^/    | /'
  return 1
}

program_running() { kill -0 "$program_pid" 2>/dev/null; }

# Waits for the program to end and checks its exit code.
expect_exit() {
  local expected=$1 what=$2 code
  if ! poll 15 eval '! program_running'; then
    fail "$what: the process did not end"
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
    return 1
  fi
  wait "$program_pid"
  code=$?
  if [ "$code" = "$expected" ]; then pass "$what: exit code $code"; else fail "$what: exit code $code, expected $expected"; fi
}

# Ends a program that a failed check left running.
stop_program() {
  if program_running; then
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
  fi
}

close_window() {
  focus "$1"
  xdotool key --clearmodifiers alt+F4
}

# ---- The cases, for both programs ----

for program in KX2W KX1W; do
  exe=$program.EXE
  native=$native_build/$(echo "$program" | tr 'A-Z' 'a-z')
  # The title buffer holds 79 characters of the path.
  path=$(wine winepath -w "$windows_build/$exe" 2>/dev/null | tr -d '\r')
  path=${path:0:79}
  inactive="(Inactive $path)"
  [ $program = KX2W ] && wad=MAPS || wad=EPIS
  echo "== $exe ($path)"

  # A listing named on the command line; the window stays, inactive, until closed.
  start_program "$exe" "$wad"
  if wait_for_window "$inactive"; then
    pass "$program $wad: inactive title after the run"
    # Breaking off does nothing now; the screen copy after it shows that the
    # keys were handled, and the process still waits.
    focus "$window_id"
    xdotool key --clearmodifiers ctrl+c ctrl+Break
    expect_screen "$window_id" "$(terminal_screen "$native" "$wad")" "$program $wad: the listing"
    if [ $program = KX2W ] && [ -n "$screenshot" ]; then
      mkdir -p "$(dirname "$screenshot")"
      import -window "$window_id" "$screenshot" && echo "saved $screenshot"
    fi
    program_running && pass "$program $wad: the process waits for the close" ||
      fail "$program $wad: the process ended before the window was closed"
    close_window "$window_id"
    expect_exit 0 "$program $wad: closed"
  else
    fail "$program $wad: no window titled $inactive"
  fi
  stop_program

  # The help screen.
  start_program "$exe" "/?"
  if wait_for_window "$inactive"; then
    expect_screen "$window_id" "$(terminal_screen "$native" "/?")" "$program /?: the help screen"
    close_window "$window_id"
    expect_exit 1 "$program /?: closed"
  else
    fail "$program /?: no window titled $inactive"
  fi
  stop_program

  # A file that cannot be opened.
  start_program "$exe" NOSUCH
  if wait_for_window "$inactive"; then
    expect_screen "$window_id" "File NOSUCH cannot be opened." "$program NOSUCH: the message"
    close_window "$window_id"
    expect_exit 2 "$program NOSUCH: closed"
  else
    fail "$program NOSUCH: no window titled $inactive"
  fi
  stop_program

  # A name typed at the prompt; the title is the path while the run goes on.
  start_program "$exe"
  if wait_for_window "$path"; then
    pass "$program prompt: title is the path while running"
    prompt=$(terminal_screen "$native" </dev/null)
    expect_screen "$window_id" "$prompt" "$program prompt: the prompt"
    focus "$window_id"
    # A slip taken back with Backspace leaves the name as meant.
    xdotool type --delay 20 "${wad}X"
    xdotool key BackSpace Return
    if wait_for_window "$inactive"; then
      expect_screen "$window_id" "$(printf '%s\n' "$wad" | terminal_screen "$native")" \
        "$program prompt: the typed name and its listing"
      close_window "$window_id"
      expect_exit 0 "$program prompt: closed"
    else
      fail "$program prompt: no window titled $inactive after the name"
    fi
  else
    fail "$program prompt: no window titled $path"
  fi
  stop_program

  # Ctrl+C, Ctrl+Break or closing the window at the prompt breaks off the run.
  for keys in ctrl+c ctrl+Break alt+F4; do
    start_program "$exe"
    if wait_for_window "$path"; then
      focus "$window_id"
      xdotool key --clearmodifiers "$keys"
      expect_exit 255 "$program prompt: $keys"
      window_titled "$inactive" >/dev/null && fail "$program $keys: an inactive window stayed"
    else
      fail "$program $keys: no window titled $path"
    fi
    stop_program
  done

  # Run-time errors: the message box, no inactive window, and OK ends the run with 100.
  for case in "SHORT 0002:0001" "CUT 0002:0003"; do
    set -- $case
    name=$1 place=$2
    start_program "$exe" "$name"
    if wait_for_window Error; then
      pass "$program $name: a message box with the default caption"
      poll 5 grep -q "Runtime error 100 at $place\\." "$work/run.log" &&
        pass "$program $name: it says Runtime error 100 at $place." ||
        fail "$program $name: the message box text: $(grep -o 'L".*"' "$work/run.log")"
      window_titled "$inactive" >/dev/null &&
        fail "$program $name: the window was made inactive"
      if [ "$name" = CUT ]; then
        # The window with the levels listed before the failure stays under the
        # running title. (The message box holds the keyboard, so its screen
        # is not copied here.)
        if window_titled "$path" >/dev/null; then
          pass "$program $name: the window stays as it was"
        else
          fail "$program $name: no window titled $path beside the message box"
        fi
      elif window_titled "$path" >/dev/null; then
        fail "$program $name: a window opened, though nothing was written"
      fi
      wait_for_window Error && focus "$window_id"
      xdotool key Return
      expect_exit 100 "$program $name: OK"
    else
      fail "$program $name: no message box"
    fi
    stop_program
  done
done

path=$(wine winepath -w "$windows_build/KX2W.EXE" 2>/dev/null | tr -d '\r')
path=${path:0:79}

# A listing longer than the screen: the window keeps its last rows, the top
# ones dropped as each 26th row began; the cursor's row at the bottom is blank.
echo "== a long listing"
start_program KX2W.EXE MANY
if wait_for_window "(Inactive $path)"; then
  expect_screen "$window_id" "$(terminal_screen "$native_build/kx2w" MANY | tail -n 24)" \
    "a long listing: the last 24 rows and the cursor's"
  close_window "$window_id"
  expect_exit 0 "a long listing: closed"
else
  fail "a long listing: no inactive window"
fi
stop_program

# A typed line of 130 characters: 126 are kept and echoed, wrapping at column
# 80; the name is their first 64.
long_line=$(printf 'A%.0s' $(seq 130))
echo "== a long typed line"
start_program KX2W.EXE
if wait_for_window "$path"; then
  focus "$window_id"
  xdotool type --delay 5 "$long_line"
  xdotool key Return
  if wait_for_window "(Inactive $path)"; then
    expect_screen "$window_id" \
      "$(printf '%s\n' "$long_line" | terminal_screen "$native_build/kx2w")" \
      "a long typed line: 126 characters kept, wrapped at column 80"
    close_window "$window_id"
    expect_exit 2 "a long typed line: closed"
  else
    fail "a long typed line: no inactive window"
  fi
else
  fail "a long typed line: no window titled $path"
fi
stop_program

# A path longer than the title buffer: the title holds its first 79 characters.
long_dir=$work/a-directory-whose-name-is-long-enough/to-make-the-path-of-the-program/longer-than-80
mkdir -p "$long_dir"
cp "$windows_build/KX2W.EXE" "$long_dir/KX2W.EXE"
long_path=$(wine winepath -w "$long_dir/KX2W.EXE" 2>/dev/null | tr -d '\r')
echo "== a long path ($long_path)"
WINEDEBUG=-all wine "$long_dir/KX2W.EXE" MAPS </dev/null >"$work/run.log" 2>&1 &
program_pid=$!
if wait_for_window "(Inactive ${long_path:0:79})"; then
  pass "title of a long path: (Inactive ${long_path:0:79})"
  close_window "$window_id"
  expect_exit 0 "long path: closed"
else
  fail "long path: no window titled (Inactive ${long_path:0:79})"
fi
stop_program

echo "$failures failure(s)"
# The prefix (some 700 MB) stays only to look into a failure.
if [ "$failures" -eq 0 ]; then
  wineserver -k >/dev/null 2>&1
  started_wineserver=
  rm -rf "$WINEPREFIX"
fi
[ "$failures" -eq 0 ]
