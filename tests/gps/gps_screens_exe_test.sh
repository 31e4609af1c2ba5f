#!/usr/bin/env bash
# TROVA.exe at 240x320 with a map of a few streets about the position of the Garmin 48 capture,
# COM3 a socat pseudo-terminal that the capture is played into, and application button 3 bound
# to the navigation strip (HK2 = 11). The probe presses the buttons with SendInput; the script
# takes the screenshots it asks for (gps_panel.png, gps_strip.png in OUT). Everything the test
# changes in the prefix is put back.
# gps_screens_exe_test.sh WINE_RUN PREFIX TROVA_EXE PROBE_EXE MAP CAPTURE FEEDER OUT
set -u
wine_run=$1 prefix=$2 exe=$3 probe=$4 map=$5 capture=$6 feeder=$7 out=$8
export WINEPREFIX=$(realpath -m "$prefix") WINEDEBUG=-all
"$wine_run" "$prefix" cmd /c exit 0 >/dev/null 2>&1
dir=$(mktemp -d /tmp/trova-gps-screens-XXXXXX)
user='HKCU\Software\QUILLBERG\TROVA'
settings=(ComAuto GpsProt RecordTrack HK2 RecentF0 AutoLoadRecent ZoomInGps KeepCursorVisible LockOnRoad RotateMap
          GPSUpdate ShowMiniMap)
pids=()
saved_com3=$(readlink "$WINEPREFIX/dosdevices/com3" 2>/dev/null)
restore() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  for s in "${settings[@]}"; do wine reg delete "$user" /v "$s" /f >/dev/null 2>&1; done
  rm -f "$WINEPREFIX/dosdevices/com3"
  [ -n "$saved_com3" ] && ln -s "$saved_com3" "$WINEPREFIX/dosdevices/com3"
  rm -rf "$dir"
}
trap restore EXIT

# A socat pair: feed for the receiver, gps for the program; the script keeps the gps end open.
socat pty,raw,echo=0,link="$dir/feed" pty,raw,echo=0,link="$dir/gps" </dev/null >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do [ -e "$dir/feed" ] && [ -e "$dir/gps" ] && break; sleep 0.05; done
exec 7<>"$dir/gps"
ln -sfn "$dir/gps" "$WINEPREFIX/dosdevices/com3"

for s in "${settings[@]}"; do wine reg delete "$user" /v "$s" /f >/dev/null 2>&1; done
dword() { wine reg add "$user" /v "$1" /t REG_DWORD /d "$2" /f >/dev/null; }
dword ComAuto 3
dword GpsProt 2
dword RecordTrack 0
dword HK2 11
dword AutoLoadRecent 1
dword ZoomInGps 1
dword KeepCursorVisible 1
dword LockOnRoad 1
dword RotateMap 1
dword ShowMiniMap 0
wine reg add "$user" /v RecentF0 /t REG_SZ /d "$(winepath -w "$map" 2>/dev/null)" /f >/dev/null

touch "$dir/go"
python3 "$feeder" nmea "$dir/feed" "$capture" "$dir/go" "$dir/stop" &
pids+=($!)
wine explorer /desktop=TROVA,240x320 "$(winepath -w "$exe")" </dev/null >/dev/null 2>&1 &
pids+=($!)
wine "$probe" "$(winepath -w "$dir")" </dev/null >"$out/gps_screens.txt" 2>&1 &
probe=$!

# Screenshots as the probe asks for them, until it ends.
for shot in panel strip; do
  while [ ! -f "$dir/$shot.ready" ] && kill -0 $probe 2>/dev/null; do sleep 0.1; done
  [ -f "$dir/$shot.ready" ] || break
  import -window root -crop 240x320+0+0 +repage "$out/gps_$shot.png"
  touch "$dir/$shot.done"
done
wait $probe
probe_rc=$?
touch "$dir/stop"
cat "$out/gps_screens.txt"
fail=0
[ $probe_rc -eq 0 ] || { echo "probe failed"; fail=1; }
for shot in panel strip; do [ -f "$out/gps_$shot.png" ] || { echo "no screenshot of the $shot"; fail=1; }; done
exec 7<&-
exit $fail
