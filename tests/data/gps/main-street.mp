; A few streets about the position of the Garmin 48 capture (tests/data/external/nmea/garmin48.log),
; 45 deg 27.458' S 167 deg 09.165' E; Main Street runs through it.
[IMG ID]
ID=33000001
Name=Main Street
CodePage=1252
Datum=W84
Elevation=M
Levels=2
Level0=24
Level1=20
Zoom0=0
Zoom1=1
[END-IMG ID]

[POLYGON]
Type=0x17
Label=Town Green
EndLevel=0
Data0=(-45.45690,167.15180),(-45.45690,167.15240),(-45.45730,167.15240),(-45.45730,167.15180)
[END]

[POLYLINE]
Type=0x6
Label=~[0x2f]Main Street
EndLevel=1
Data0=(-45.45763,167.14900),(-45.45763,167.15100),(-45.45763,167.15275),(-45.45763,167.15500),(-45.45763,167.15700)
[END]

[POLYLINE]
Type=0x6
Label=Rue de l'Église
EndLevel=0
Data0=(-45.45600,167.15200),(-45.45700,167.15200),(-45.45763,167.15200),(-45.45900,167.15200)
[END]

[POLYLINE]
Type=0x6
Label=~[0x2f]Tay Street
EndLevel=0
Data0=(-45.45850,167.14900),(-45.45850,167.15700)
[END]

[POI]
Type=0x2a00
Label=Café du Port
Data0=(-45.45745,167.15300)
[END]
