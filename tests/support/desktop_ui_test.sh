#!/usr/bin/env bash
# Runs a Win32 test program inside the handheld's 240x320 Wine desktop, as TROVA.exe runs there,
# so that the screen metrics, maximised sheets and menu bars are the handheld's. The pictures
# the test takes (sheet_driver.h: Shoot, SaveScreenBitmap) go to OUT as PNG files.
# desktop_ui_test.sh WINE_RUN PREFIX TEST_EXE OUT [GTEST_ARGS...]
set -u
wine_run=$1 prefix=$2 exe=$3 out=$4
shift 4
export WINEPREFIX=$(realpath -m "$prefix") WINEDEBUG=-all
"$wine_run" "$prefix" cmd /c exit 0 >/dev/null 2>&1  # the prefix and its server
name=$(basename "$exe" .exe)
pictures=$out/$name.pictures
rm -rf "$pictures" && mkdir -p "$pictures"
result=$out/$name.xml log=$out/$name.log
rm -f "$result" "$log"
export TROVA_PICTURES=$(winepath -w "$pictures" 2>/dev/null)
# The test's own output goes through a file: the desktop's process keeps its pipes.
wine explorer /desktop=TROVA,240x320 cmd /c "$(winepath -w "$exe") --gtest_color=no \
  --gtest_output=xml:$(winepath -w "$result") $* > $(winepath -w "$log") 2>&1" </dev/null >/dev/null 2>&1 &
desktop=$!
for _ in $(seq 1 1800); do [ -s "$result" ] && break; sleep 0.2; done
sleep 0.5
kill $desktop 2>/dev/null
wait $desktop 2>/dev/null
[ -f "$log" ] && tr -d '\r' <"$log"
for bmp in "$pictures"/*.bmp; do
  [ -f "$bmp" ] && convert "$bmp" "$out/$(basename "$bmp" .bmp).png" && rm -f "$bmp"
done
[ -s "$result" ] || { echo "no result from $name"; exit 1; }
grep -q '<testsuites[^>]* failures="0"[^>]* errors="0"' "$result" || { echo "$name failed"; exit 1; }
# A failure in a suite's set-up leaves the counts at 0 and its tests skipped.
grep -q '^\[  FAILED  \]' "$log" && { echo "$name failed"; exit 1; }
exit 0
