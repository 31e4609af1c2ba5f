#!/usr/bin/env bash
# TROVA.exe in its 240x320 Wine desktop over MAP, driven by the probe through every page of the
# Options sheet: a screenshot of each page is left as OUT/options_<page>.png, and of the map after
# "MiniMap" was ticked and OK pressed as OUT/options_after.png. Then the registry must hold the
# QuickTick values OK stored.
# options_shots_test.sh WINE_RUN PREFIX TROVA_EXE PROBE_EXE MAP OUT
set -u
wine_run=$1 prefix=$2 exe=$3 probe=$4 map=$5 out=$6
export WINEPREFIX=$(realpath -m "$prefix") WINEDEBUG=-all
"$wine_run" "$prefix" cmd /c exit 0 >/dev/null 2>&1  # the prefix and its server
key='HKCU\Software\QUILLBERG\TROVA'
for i in 0 1 2 3 4 5 6 7 8 9; do wine reg delete "$key" /v "RecentF$i" /f >/dev/null 2>&1; done
quick="ShowMiniMap ShowRuler ShowGrid ShowLabels AutoLoadRecent Backlight FullScreen ZoomInGps"
for name in $quick; do wine reg delete "$key" /v "$name" /f >/dev/null 2>&1; done
winmap=$(winepath -w "$map" 2>/dev/null)
wine reg add "$key" /v RecentF0 /t REG_SZ /d "$winmap" /f >/dev/null
wine reg add "$key" /v ShowMiniMap /t REG_DWORD /d 0 /f >/dev/null

names="quicktick navi keys io view units edit header levels bounds statistics attachments after"
for name in $names; do rm -f "$out/$name.ready" "$out/$name.done" "$out/options_$name.png"; done
wine explorer /desktop=TROVA,240x320 "$(winepath -w "$exe")" </dev/null >/dev/null 2>&1 &
desktop=$!
wine "$probe" "$(winepath -w "$out")" </dev/null >"$out/options_shots.txt" 2>&1 &
probe_pid=$!
fail=0
for name in $names; do
  for _ in $(seq 1 600); do [ -f "$out/$name.ready" ] && break; sleep 0.1; done
  if [ -f "$out/$name.ready" ]; then
    import -window root "$out/options_$name.png"
  else
    echo "no picture of $name"; fail=1
  fi
  touch "$out/$name.done"
done
wait $probe_pid
probe_rc=$?
cat "$out/options_shots.txt"
kill $desktop 2>/dev/null
[ $probe_rc -eq 0 ] || { echo "probe failed"; fail=1; }
for name in $names; do [ -f "$out/options_$name.png" ] || { echo "no screenshot of $name"; fail=1; }; done
# One value of the key; asked again when the query itself came back empty.
value() {
  local v=""
  for _ in 1 2 3; do
    v=$(wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_DWORD *//p")
    [ -n "$v" ] && break
    sleep 0.5
  done
  printf '%s' "$v"
}
# Nothing was stored but ShowMiniMap: the boxes showed their defaults, and OK stored them.
expect="ShowMiniMap=0x1 ShowRuler=0x1 ShowGrid=0x0 ShowLabels=0x1 AutoLoadRecent=0x1 Backlight=0x1 FullScreen=0x0 ZoomInGps=0x1"
for pair in $expect; do
  name=${pair%%=*} want=${pair#*=}
  got=$(value "$name")
  [ "$got" = "$want" ] || { echo "$name is '$got', not '$want'"; fail=1; }
done
exit $fail
