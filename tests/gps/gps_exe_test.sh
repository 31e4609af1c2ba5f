#!/usr/bin/env bash
# TROVA.exe with a GPS receiver: socat pseudo-terminal pairs stand for serial ports, a Python
# receiver plays real captures into them, and the probe drives the program and reads its
# status. Run 1: COM3 is a dosdevices link (ComAuto 3): Garmin tried, then NMEA linked, a track
# file, the loss and its one box, then a Garmin receiver acknowledged record by record; the
# battery time-outs are 0 while the program runs and back after it. Run 2: all nine ports
# mapped in HKLM\Software\Wine\Ports (ComAuto 0), the receiver on COM5 at the Baud setting.
# Everything the test changes in the prefix is put back. Leaves gps_run.png in OUT.
# gps_exe_test.sh WINE_RUN PREFIX TROVA_EXE PROBE_EXE DATA OUT FEEDER
set -u
wine_run=$1 prefix=$2 exe=$3 probe=$4 data=$5 out=$6 feeder=$7
export WINEPREFIX=$(realpath -m "$prefix") WINEDEBUG=-all
"$wine_run" "$prefix" cmd /c exit 0 >/dev/null 2>&1
dir=$(mktemp -d /tmp/trova-gps-XXXXXX)
user='HKCU\Software\QUILLBERG\TROVA'
power='HKLM\System\CurrentControlSet\Control\Power\Timeouts'
ports='HKLM\Software\Wine\Ports'
settings=(ComAuto GpsProt RecordTrack TracksFolder Baud AutoLoadRecent GPSUpdate SavedBattUserIdle SavedBattSystemIdle
  SavedBattSuspend)
pids=()
fail=0

reg_value() { # key name type: the value's data, empty when missing
  local v=""
  for _ in 1 2 3; do
    v=$(wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *$3 *//p")
    [ -n "$v" ] && break
    sleep 0.3
  done
  printf '%s' "$v"
}

# What is put back at the end: the dosdevices links to serial ports and whether the power
# key existed.
saved_links=$(cd "$WINEPREFIX/dosdevices" && for l in com*; do [ -L "$l" ] && printf '%s %s\n' "$l" "$(readlink "$l")"; done)
power_existed=0
wine reg query "$power" >/dev/null 2>&1 && power_existed=1
restore() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  for s in "${settings[@]}"; do wine reg delete "$user" /v "$s" /f >/dev/null 2>&1; done
  for i in 1 2 3 4 5 6 7 8 9; do wine reg delete "$ports" /v "COM$i" /f >/dev/null 2>&1; done
  [ $power_existed -eq 0 ] && wine reg delete "$power" /f >/dev/null 2>&1
  WINEPREFIX=$WINEPREFIX wineserver -k >/dev/null 2>&1
  rm -f "$WINEPREFIX"/dosdevices/com*
  while read -r name target; do [ -n "$name" ] && ln -s "$target" "$WINEPREFIX/dosdevices/$name"; done <<<"$saved_links"
  "$wine_run" "$prefix" cmd /c exit 0 >/dev/null 2>&1
  rm -rf "$dir"
}
trap restore EXIT

# A socat pair: $1/feed for the receiver, $1/gps for the program; the script keeps the gps
# end open, so socat outlives the program closing its port.
pair() {
  mkdir -p "$1"
  socat pty,raw,echo=0,link="$1/feed" pty,raw,echo=0,link="$1/gps" </dev/null >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do [ -e "$1/feed" ] && [ -e "$1/gps" ] && break; sleep 0.05; done
}

start_trova() { # run name
  rm -f "$out/gps_$1.txt"
  wine explorer /desktop=TROVA,240x320 "$(winepath -w "$exe")" </dev/null >/dev/null 2>&1 &
  pids+=($!)
}

screenshot() { # file name to wait for, then answer
  for _ in $(seq 1 600); do [ -f "$dir/$1/shot.ready" ] && break; [ -f "$dir/$1/probe.end" ] && return; sleep 0.1; done
  [ -f "$dir/$1/shot.ready" ] && import -window root -crop 240x320+0+0 +repage "$out/gps_run.png"
  touch "$dir/$1/shot.done"
}

for s in "${settings[@]}"; do wine reg delete "$user" /v "$s" /f >/dev/null 2>&1; done
wine reg add "$power" /v BattUserIdle /t REG_DWORD /d 60 /f >/dev/null
wine reg add "$power" /v BattSystemIdle /t REG_DWORD /d 300 /f >/dev/null
wine reg add "$power" /v BattSuspend /t REG_DWORD /d 600 /f >/dev/null
wine reg add "$user" /v AutoLoadRecent /t REG_DWORD /d 0 /f >/dev/null

# ---- Run 1: COM3 by a dosdevices link.
run1=$dir/run1
pair "$run1"
exec 7<>"$run1/gps"
ln -sfn "$run1/gps" "$WINEPREFIX/dosdevices/com3"
mkdir -p "$run1/tracks"
wine reg add "$user" /v ComAuto /t REG_DWORD /d 3 /f >/dev/null
wine reg add "$user" /v GpsProt /t REG_DWORD /d 0 /f >/dev/null
wine reg add "$user" /v RecordTrack /t REG_DWORD /d 1 /f >/dev/null
wine reg add "$user" /v TracksFolder /t REG_SZ /d "$(winepath -w "$run1/tracks")" /f >/dev/null
python3 "$feeder" nmea "$run1/feed" "$data/nmea/bu353s4.log" "$run1/nmea.go" "$run1/nmea.stop" &
pids+=($!)
nmea_feeder=$!
start_trova run1
wine "$probe" com3 "$(winepath -w "$run1")" "$(winepath -w "$run1/tracks")" </dev/null >"$out/gps_run1.txt" 2>&1 &
probe1=$!
screenshot run1
# The NMEA receiver stops when told; a Garmin one takes the port.
wait $nmea_feeder
python3 "$feeder" garmin "$run1/feed" "$data/garmin-serial/garmin18x.bin" "$run1/garmin.done.tmp" &
garmin_feeder=$!
pids+=($garmin_feeder)
( wait_for() { for _ in $(seq 1 600); do [ -f "$1" ] && return; sleep 0.1; done; }
  wait_for "$run1/garmin.done.tmp"; mv "$run1/garmin.done.tmp" "$run1/garmin.done" ) &
pids+=($!)
wait $probe1
probe_rc=$?
touch "$run1/probe.end"
cat "$out/gps_run1.txt"
[ $probe_rc -eq 0 ] || { echo "run 1: probe failed"; fail=1; }
read -r records acks <"$run1/garmin.done" 2>/dev/null || records=0
echo "garmin records=$records acks=${acks:-0}"
[ "${records:-0}" -eq 29 ] && [ "${acks:-0}" -eq 29 ] || { echo "run 1: every position record acknowledged once"; fail=1; }
for name in BattUserIdle:0x3c BattSystemIdle:0x12c BattSuspend:0x258; do
  v=$(reg_value "$power" "${name%%:*}" REG_DWORD)
  [ "$v" = "${name##*:}" ] || { echo "run 1: ${name%%:*} is '$v' after exit, not ${name##*:}"; fail=1; }
done
ls "$run1/tracks/Tracks/"*.mps >/dev/null 2>&1 || { echo "run 1: no track file"; fail=1; }
[ -f "$out/gps_run.png" ] || { echo "run 1: no screenshot"; fail=1; }
exec 7<&-
rm -f "$WINEPREFIX/dosdevices/com3"

# ---- Run 2: nine ports in the registry, the receiver on COM5; the others lead nowhere.
run2=$dir/run2
pair "$run2"
exec 8<>"$run2/gps"
for i in 1 2 3 4 6 7 8 9; do wine reg add "$ports" /v "COM$i" /t REG_SZ /d "$run2/none$i" /f >/dev/null; done
wine reg add "$ports" /v COM5 /t REG_SZ /d "$run2/gps" /f >/dev/null
# Wine maps the ports when its server starts.
WINEPREFIX=$WINEPREFIX wineserver -k >/dev/null 2>&1
"$wine_run" "$prefix" cmd /c exit 0 >/dev/null 2>&1
wine reg add "$user" /v ComAuto /t REG_DWORD /d 0 /f >/dev/null
wine reg add "$user" /v GpsProt /t REG_DWORD /d 2 /f >/dev/null
wine reg add "$user" /v RecordTrack /t REG_DWORD /d 0 /f >/dev/null
wine reg add "$user" /v Baud /t REG_DWORD /d 4 /f >/dev/null
touch "$run2/nmea.go"
python3 "$feeder" nmea "$run2/feed" "$data/nmea/bu353s4.log" "$run2/nmea.go" "$run2/nmea.stop" &
pids+=($!)
start_trova run2
wine "$probe" com5 "$(winepath -w "$run2")" </dev/null >"$out/gps_run2.txt" 2>&1 &
probe2=$!
for _ in $(seq 1 400); do [ -f "$run2/linked" ] && break; sleep 0.1; done
speed=$(stty -F "$run2/gps" speed 2>/dev/null)
echo "COM5 speed: $speed"
[ "$speed" = "19200" ] || { echo "run 2: Baud 4 reads back as '$speed'"; fail=1; }
touch "$run2/baud.done" "$run2/nmea.stop"
wait $probe2
probe_rc=$?
cat "$out/gps_run2.txt"
[ $probe_rc -eq 0 ] || { echo "run 2: probe failed"; fail=1; }
exec 8<&-
exit $fail
