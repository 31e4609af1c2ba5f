; TROVA sample map: Millbrook, a small invented town
[IMG ID]
ID=22000001
Name=Millbrook
CodePage=1252
Datum=W84
Elevation=M
Copyright=TROVA sample, public domain
Levels=3
Level0=24
Level1=22
Level2=20
Zoom0=0
Zoom1=1
Zoom2=2
[END-IMG ID]

[POLYGON]
Type=0x1
Label=Millbrook
EndLevel=1
Data0=(47.19400,8.49100),(47.20600,8.49100),(47.20600,8.50900),(47.19400,8.50900)
[END]

[POLYGON]
Type=0x3c
Label=Mill Pond
EndLevel=1
Data0=(47.20200,8.50300),(47.20350,8.50400),(47.20320,8.50650),(47.20150,8.50680),(47.20100,8.50450)
[END]

[POLYGON]
Type=0x17
Label=Town Park
EndLevel=0
Data0=(47.19700,8.49400),(47.19900,8.49400),(47.19900,8.49700),(47.19700,8.49700)
[END]

[POLYGON]
Type=0x50
Label=Oak Wood
EndLevel=1
Data0=(47.20400,8.49200),(47.20580,8.49200),(47.20580,8.49600),(47.20400,8.49500)
[END]

[POLYGON]
Type=0x13
EndLevel=0
Data0=(47.19950,8.50100),(47.19990,8.50100),(47.19990,8.50160),(47.19950,8.50160)
[END]

[POLYGON]
Type=0x13
EndLevel=0
Data0=(47.19890,8.50100),(47.19930,8.50100),(47.19930,8.50160),(47.19890,8.50160)
[END]

[POLYGON]
Type=0x13
EndLevel=0
Data0=(47.19830,8.50100),(47.19870,8.50100),(47.19870,8.50160),(47.19830,8.50160)
[END]

[POLYLINE]
Type=0x2
Label=Main Road
EndLevel=2
Data0=(47.19400,8.49950),(47.20000,8.50000),(47.20600,8.50050)
[END]

[POLYLINE]
Type=0x4
Label=High Street
EndLevel=1
Data0=(47.20000,8.49100),(47.20030,8.50000),(47.20000,8.50900)
[END]

[POLYLINE]
Type=0x6
Label=Mill Lane
EndLevel=0
Data0=(47.19600,8.49300),(47.19600,8.49900)
[END]

[POLYLINE]
Type=0x6
Label=Church Street
EndLevel=0
Data0=(47.19850,8.49300),(47.19850,8.49900)
[END]

[POLYLINE]
Type=0x6
Label=School Road
EndLevel=0
Data0=(47.20100,8.49300),(47.20100,8.49900)
[END]

[POLYLINE]
Type=0x6
Label=Station Road
EndLevel=0
Data0=(47.20350,8.49300),(47.20350,8.49900)
[END]

[POLYLINE]
Type=0x6
Label=Pond Walk
EndLevel=0
Data0=(47.20050,8.50250),(47.20400,8.50250)
[END]

[POLYLINE]
Type=0x18
Label=Mill Brook
EndLevel=1
Data0=(47.20600,8.50750),(47.20350,8.50550),(47.19800,8.50600),(47.19400,8.50450)
[END]

[POLYLINE]
Type=0x14
Label=Railway
EndLevel=2
Data0=(47.19400,8.49150),(47.20600,8.49250)
[END]

[POI]
Type=0x800
Label=Millbrook
EndLevel=2
City=Y
Data0=(47.20020,8.50020)
[END]

[POI]
Type=0x2a00
Label=Mill Cafe
Data0=(47.20080,8.49850)
[END]

[POI]
Type=0x2f01
Label=Fuel North
Data0=(47.20450,8.50080)
[END]

[POI]
Type=0x6404
Label=St. Mary
Data0=(47.19850,8.49880)
[END]

[POI]
Type=0x2c05
Label=Millbrook School
Data0=(47.20100,8.49500)
[END]

[POI]
Type=0x2f05
Label=Post Office
Data0=(47.19960,8.50250)
[END]

[POI]
Type=0x3002
Label=Hospital
Data0=(47.19550,8.50300)
[END]

[POI]
Type=0x2b01
Label=Brook Hotel
Data0=(47.20250,8.50750)
[END]

[POI]
Type=0x6616
Label=Beacon Hill
EndLevel=1
Data0=(47.20520,8.49350)
[END]

