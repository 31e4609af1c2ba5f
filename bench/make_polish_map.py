#!/usr/bin/env python3
"""Writes a large Polish-format map for the loader and saver benchmarks.

Usage: make_polish_map.py OUTPUT [MEGABYTES]   (default 110 MB)
The map mixes points, roads with routing nodes and polygons with holes, in the proportions of
real city maps, with postal sections and a few restrictions.
"""
import random
import sys


def main():
    out = sys.argv[1]
    target = int(sys.argv[2]) * 1000 * 1000 if len(sys.argv) > 2 else 110 * 1000 * 1000
    rnd = random.Random(7)
    with open(out, "w", newline="") as f:
        f.write("; benchmark map\r\n[IMG ID]\r\nID=99000001\r\nName=Benchmark\r\nCodePage=1252\r\n"
                "Levels=4\r\nLevel0=24\r\nLevel1=22\r\nLevel2=20\r\nLevel3=18\r\n"
                "Zoom0=0\r\nZoom1=1\r\nZoom2=2\r\nZoom3=3\r\n[END-IMG ID]\r\n\r\n")
        f.write("[Countries]\r\nCountry1=Land~[0x1d]LD\r\n[END-Countries]\r\n\r\n")
        f.write("[Regions]\r\nRegion1=Region\r\nCountryIdx1=1\r\n[END-Regions]\r\n\r\n")
        f.write("[Cities]\r\n")
        for i in range(1, 101):
            f.write("City%d=Town %d\r\nRegionIdx%d=1\r\n" % (i, i, i))
        f.write("[END-Cities]\r\n\r\n")
        size = f.tell()
        road = 0
        node = 0
        while size < target:
            lat = 40 + rnd.random() * 10
            lon = 5 + rnd.random() * 10
            kind = rnd.random()
            lines = []
            if kind < 0.3:
                lines.append("[POI]\r\nType=0x%x\r\nLabel=Point %d\r\nCityIdx=%d\r\n"
                             "Data0=(%.5f,%.5f)\r\n[END]\r\n\r\n" % (0x2a00 + rnd.randrange(16), road,
                                                                 rnd.randrange(1, 101), lat, lon))
            elif kind < 0.8:
                road += 1
                n = rnd.randrange(2, 40)
                pts = ",".join("(%.5f,%.5f)" % (lat + i * 0.0001, lon + i * 0.00013) for i in range(n))
                lines.append("[POLYLINE]\r\nType=0x%x\r\nLabel=Street %d\r\nData0=%s\r\nRoadID=%d\r\n"
                             "RouteParam=3,2,0,0,0,0,0,0,0,0,0,0\r\n" % (rnd.randrange(1, 12), road, pts, road))
                node += 2
                lines.append("Nod1=0,%d,0\r\nNod2=%d,%d,0\r\n[END]\r\n\r\n" % (node - 1, n - 1, node))
            else:
                n = rnd.randrange(4, 60)
                ring = ",".join("(%.5f,%.5f)" % (lat + 0.01 * ((i * 7) % n) / n, lon + 0.01 * i / n)
                                for i in range(n))
                lines.append("[POLYGON]\r\nType=0x%x\r\nLabel=Area\r\nData0=%s\r\n"
                             "Data0=(%.5f,%.5f),(%.5f,%.5f),(%.5f,%.5f)\r\n[END]\r\n\r\n"
                             % (rnd.randrange(1, 0x50), ring, lat + 0.001, lon + 0.001, lat + 0.002,
                                lon + 0.001, lat + 0.002, lon + 0.002))
            text = "".join(lines)
            f.write(text)
            size += len(text)
        f.write("[Restrict]\r\nTraffPoints=1,2,3\r\nTraffRoads=1,2\r\nTime=\r\n[END-Restrict]\r\n")


if __name__ == "__main__":
    main()
