#!/usr/bin/env bash
# TROVA.exe in its 240x320 Wine desktop over MAP, driven by the probe through the file browser,
# the Find sheet and the About box; a screenshot of each is left as OUT/dialog_<name>.png.
# dialog_shots_test.sh WINE_RUN PREFIX TROVA_EXE PROBE_EXE MAP OUT
set -u
wine_run=$1 prefix=$2 exe=$3 probe=$4 map=$5 out=$6
export WINEPREFIX=$(realpath -m "$prefix") WINEDEBUG=-all
"$wine_run" "$prefix" cmd /c exit 0 >/dev/null 2>&1  # the prefix and its server
key='HKCU\Software\QUILLBERG\TROVA'
for i in 0 1 2 3 4 5 6 7 8 9; do wine reg delete "$key" /v "RecentF$i" /f >/dev/null 2>&1; done
winmap=$(winepath -w "$map" 2>/dev/null)
wine reg add "$key" /v RecentF0 /t REG_SZ /d "$winmap" /f >/dev/null
wine reg add "$key" /v AutoLoadRecent /t REG_DWORD /d 1 /f >/dev/null
wine reg add "$key" /v ShowMiniMap /t REG_DWORD /d 0 /f >/dev/null

names="browser find about"
for name in $names; do rm -f "$out/$name.ready" "$out/$name.done" "$out/dialog_$name.png"; done
wine explorer /desktop=TROVA,240x320 "$(winepath -w "$exe")" </dev/null >/dev/null 2>&1 &
desktop=$!
wine "$probe" "$(winepath -w "$out")" </dev/null >"$out/dialog_shots.txt" 2>&1 &
probe_pid=$!
fail=0
for name in $names; do
  for _ in $(seq 1 600); do [ -f "$out/$name.ready" ] && break; sleep 0.1; done
  if [ -f "$out/$name.ready" ]; then
    import -window root "$out/dialog_$name.png"
  else
    echo "no $name dialog"; fail=1
  fi
  touch "$out/$name.done"
done
wait $probe_pid
probe_rc=$?
cat "$out/dialog_shots.txt"
kill $desktop 2>/dev/null
[ $probe_rc -eq 0 ] || { echo "probe failed"; fail=1; }
for name in $names; do [ -f "$out/dialog_$name.png" ] || { echo "no screenshot of $name"; fail=1; }; done
exit $fail
