#!/usr/bin/env bash
# Starts TROVA.exe in its 240x320 Wine desktop with MAP as the recent map and drives it from the
# automation client in another process; checks the registry entries the start wrote, and that
# a ProgID naming another class beforehand was taken back without touching that class.
# trova_automation_test.sh WINE_RUN PREFIX TROVA_EXE CLIENT_EXE MAP OTHER_MAP OUT
set -u
wine_run=$1 prefix=$2 exe=$3 client=$4 map=$5 other=$6 out=$7
export WINEPREFIX=$(realpath -m "$prefix") WINEDEBUG=-all
"$wine_run" "$prefix" cmd /c exit 0 >/dev/null 2>&1  # the prefix and its server
key='HKCU\Software\QUILLBERG\TROVA'
clsid='{81588F76-D296-4e3f-9433-829EC3561F57}'
appid='{9375C706-29A7-4574-9964-1B4120E3CC04}'
libid='{DDF145DD-8C2B-4177-A90E-808B67A295E5}'
iid='{F2172432-C29B-47DE-91B6-4E8FFF0B3AFE}'
# Another program's class, which the ProgID names before the start.
foreign='{5B0E27F4-3D47-4C2B-9A61-7E5D2C1B0A93}'

# One value of a key: "(Default)" for the default; asked again when the query came back empty.
value() { # key name type
  local v=""
  for _ in 1 2 3; do
    v=$(wine reg query "$1" $([ "$2" = "(Default)" ] && echo /ve || echo /v "$2") 2>/dev/null | tr -d '\r' |
      sed -n "s/^ *$2 *$3 *//p")
    [ -n "$v" ] && break
    sleep 0.5
  done
  printf '%s' "$v"
}
has_key() { wine reg query "$1" >/dev/null 2>&1; }

# The values this test changes, put back at the end (other tests use the same key).
saved=()
recent=(RecentF0 RecentF1 RecentF2 RecentF3 RecentF4 RecentF5 RecentF6 RecentF7 RecentF8 RecentF9)
for v in AutoLoadRecent "${recent[@]}"; do
  line=$(wine reg query "$key" /v "$v" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$v *\(REG_[A-Z_]*\) *\(.*\)$/\1|\2/p")
  saved+=("$v|$line")
done
restore() {
  for entry in "${saved[@]}"; do
    IFS='|' read -r name type data <<<"$entry"
    if [ -n "$type" ]; then
      wine reg add "$key" /v "$name" /t "$type" /d "$data" /f >/dev/null 2>&1
    else
      wine reg delete "$key" /v "$name" /f >/dev/null 2>&1
    fi
  done
  wine reg delete "HKCR\\CLSID\\$foreign" /f >/dev/null 2>&1
}
trap restore EXIT

winmap=$(winepath -w "$map" 2>/dev/null)
winother=$(winepath -w "$other" 2>/dev/null)
saves=$out/automation_saves
rm -rf "$saves" && mkdir -p "$saves"
for v in "${recent[@]}"; do wine reg delete "$key" /v "$v" /f >/dev/null 2>&1; done
wine reg add "$key" /v RecentF0 /t REG_SZ /d "$winmap" /f >/dev/null
wine reg add "$key" /v AutoLoadRecent /t REG_DWORD /d 1 /f >/dev/null
wine reg add 'HKCR\TROVA.Application.1\CLSID' /ve /t REG_SZ /d "$foreign" /f >/dev/null
wine reg add "HKCR\\CLSID\\$foreign\\LocalServer32" /ve /t REG_SZ /d 'C:\other\server.exe' /f >/dev/null

wine explorer /desktop=TROVA,240x320 "$(winepath -w "$exe")" </dev/null >/dev/null 2>&1 &
desktop=$!
wine "$client" "$(winepath -w "$saves")" "$winother" "$(winepath -w "$saves")\\missing.mp" \
  </dev/null >"$out/automation_client.txt" 2>&1 &
client_pid=$!
# The client ends the program; a hung one is stopped so that ctest never waits for ever.
for _ in $(seq 1 1200); do kill -0 $client_pid 2>/dev/null || break; sleep 0.1; done
kill $client_pid 2>/dev/null
wait $client_pid
client_rc=$?
cat "$out/automation_client.txt"
kill $desktop 2>/dev/null
wait $desktop 2>/dev/null

fail=0
expect() { # what actual expected
  if [ "$2" = "$3" ]; then echo "ok $1"; else echo "FAILED $1: '$2', not '$3'"; fail=1; fi
}
[ $client_rc -eq 0 ] || { echo "FAILED client ($client_rc)"; fail=1; }
winexe=$(winepath -w "$exe" 2>/dev/null)
expect "ProgID names our class" "$(value 'HKCR\TROVA.Application.1\CLSID' '(Default)' REG_SZ)" "$clsid"
expect "CLSID AppID" "$(value "HKCR\\CLSID\\$clsid" AppID REG_SZ)" "$appid"
expect "CLSID LocalServer32 in quotes" "$(value "HKCR\\CLSID\\$clsid\\LocalServer32" '(Default)' REG_SZ)" "\"$winexe\""
expect "CLSID ProgID" "$(value "HKCR\\CLSID\\$clsid\\ProgID" '(Default)' REG_SZ)" "TROVA.Application.1"
has_key "HKCR\\CLSID\\$clsid\\Programmable" && echo "ok Programmable" || { echo "FAILED Programmable"; fail=1; }
for k in "HKCR\\AppID\\$appid" 'HKCR\AppID\trova.exe' "HKCR\\TypeLib\\$libid\\1.0" "HKCR\\Interface\\$iid\\ProxyStubClsid32"; do
  has_key "$k" && echo "ok $k" || { echo "FAILED no $k"; fail=1; }
done
library=$(value "HKCR\\TypeLib\\$libid\\1.0\\0\\win64" '(Default)' REG_SZ)
# Wine writes the path in its long form.
long='\\?\'
expect "type library in the program" "${library#"$long"}" "$winexe"
expect "the other class's server untouched" "$(value "HKCR\\CLSID\\$foreign\\LocalServer32" '(Default)' REG_SZ)" \
  'C:\other\server.exe'
if [ -n "$(value "HKCR\\CLSID\\$foreign" AppID REG_SZ)" ]; then echo "FAILED the other class got our AppID"; fail=1; fi
exit $fail
