#!/usr/bin/env bash
# Starts TROVA.exe in its 240x320 Wine desktop with MAP as the recent map, drives it with the probe,
# takes a screenshot (OUT/trova_run.png) and checks what the program left in the registry.
# trova_exe_test.sh WINE_RUN PREFIX TROVA_EXE PROBE_EXE MAP OUT
set -u
wine_run=$1 prefix=$2 exe=$3 probe=$4 map=$5 out=$6
export WINEPREFIX=$(realpath -m "$prefix") WINEDEBUG=-all
"$wine_run" "$prefix" cmd /c exit 0 >/dev/null 2>&1  # the prefix and its server
key='HKCU\Software\QUILLBERG\TROVA'
# Only the values this test reads: other tests use the same key meanwhile.
for i in 0 1 2 3 4 5 6 7 8 9; do wine reg delete "$key" /v "RecentF$i" /f >/dev/null 2>&1; done
winmap=$(winepath -w "$map" 2>/dev/null)
wine reg add "$key" /v RecentF0 /t REG_SZ /d "$winmap" /f >/dev/null
wine reg add "$key" /v AutoLoadRecent /t REG_DWORD /d 1 /f >/dev/null
wine reg add "$key" /v SelectMode /t REG_DWORD /d 2 /f >/dev/null
wine reg add "$key" /v FullScreen /t REG_DWORD /d 0 /f >/dev/null
wine reg add "$key" /v ShowMiniMap /t REG_DWORD /d 1 /f >/dev/null

ready=$out/trova_run.ready done=$out/trova_run.done
rm -f "$ready" "$done" "$out/trova_run.png"
wine explorer /desktop=TROVA,240x320 "$(winepath -w "$exe")" </dev/null >/dev/null 2>&1 &
desktop=$!
wine "$probe" "$(winepath -w "$exe")" "$(winepath -w "$ready")" "$(winepath -w "$done")" </dev/null >"$out/trova_run.txt" 2>&1 &
probe_pid=$!
for _ in $(seq 1 600); do [ -f "$ready" ] && break; sleep 0.1; done
[ -f "$ready" ] && import -window root "$out/trova_run.png"
touch "$done"
wait $probe_pid
probe_rc=$?
cat "$out/trova_run.txt"
kill $desktop 2>/dev/null
fail=0
[ $probe_rc -eq 0 ] || { echo "probe failed"; fail=1; }
[ -f "$out/trova_run.png" ] || { echo "no screenshot"; fail=1; }
# One value of the key; asked again when the query itself came back empty.
value() {
  local v=""
  for _ in 1 2 3; do
    v=$(wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *$2 *//p")
    [ -n "$v" ] && break
    sleep 0.5
  done
  printf '%s' "$v"
}
recent=$(value RecentF0 REG_SZ)
[ "$recent" = "$winmap" ] || { echo "RecentF0 is '$recent', not '$winmap'"; fail=1; }
mode=$(value SelectMode REG_DWORD)
[ "$mode" = "0x0" ] || { echo "SelectMode is '$mode'"; fail=1; }
exit $fail
