#!/usr/bin/env python3
"""A GPS receiver on one end of a pseudo-terminal pair, for the TROVA.exe GPS test.

fake_receiver.py nmea FEED LOG GO STOP
    Waits for the file GO, then sends the capture LOG (without its '#' lines) one cycle a
    second, its bytes at 4800 baud, over and over until the file STOP appears.
fake_receiver.py garmin FEED CAPTURE DONE
    Waits for the start command of the Garmin protocol, then sends the capture's packets, a
    satellite and a position record ten times a second; counts the acknowledgements of
    position records it gets back and writes "<records> <acks>" into DONE.
"""
import os
import sys
import termios
import time
import tty

START = bytes([0x10, 0x0A, 0x02, 0x31, 0x00, 0xC3, 0x10, 0x03])
ACK_PVT = bytes([0x10, 0x06, 0x02, 0x33, 0x00, 0xC5, 0x10, 0x03])


def open_feed(path):
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    tty.setraw(fd, termios.TCSANOW)
    return fd


def read_some(fd):
    try:
        return os.read(fd, 4096)
    except BlockingIOError:
        return b""


def write_all(fd, data):
    while data:
        try:
            n = os.write(fd, data)
            data = data[n:]
        except BlockingIOError:
            time.sleep(0.001)


def cycles_of(log):
    lines = [l for l in open(log, "rb").read().splitlines(keepends=True) if l.strip() and not l.startswith(b"#")]
    cycles, current = [], b""
    for line in lines:
        if line.startswith(b"$GPGGA") and current:
            cycles.append(current)
            current = b""
        current += line
    if current:
        cycles.append(current)
    return cycles


def nmea(feed, log, go, stop):
    fd = open_feed(feed)
    while not os.path.exists(go):
        time.sleep(0.02)
    cycles = cycles_of(log)
    i = 0
    while not os.path.exists(stop):
        start = time.monotonic()
        text = cycles[i % len(cycles)]
        for k in range(0, len(text), 48):
            write_all(fd, text[k:k + 48])
            time.sleep(0.1)
        read_some(fd)
        i += 1
        time.sleep(max(0.0, 1.0 - (time.monotonic() - start)))


def packets(data):
    out, at = [], 0
    while at < len(data):
        i = at + 2
        while i + 1 < len(data):
            if data[i] == 0x10 and data[i + 1] == 0x10:
                i += 2
                continue
            if data[i] == 0x10 and data[i + 1] == 0x03:
                break
            i += 1
        out.append(data[at:i + 2])
        at = i + 2
    return out


def garmin(feed, capture, done):
    fd = open_feed(feed)
    heard = b""
    deadline = time.monotonic() + 30
    while START not in heard and time.monotonic() < deadline:
        heard += read_some(fd)
        time.sleep(0.01)
    heard = b""
    records = 0
    for p in packets(open(capture, "rb").read()):
        write_all(fd, p)
        if p[1] == 0x33:
            records += 1
            time.sleep(0.1)
        heard += read_some(fd)
    end = time.monotonic() + 1
    while time.monotonic() < end:
        heard += read_some(fd)
        time.sleep(0.02)
    with open(done, "w") as f:
        f.write("%d %d\n" % (records, heard.count(ACK_PVT)))


if __name__ == "__main__":
    if sys.argv[1] == "nmea":
        nmea(*sys.argv[2:6])
    else:
        garmin(*sys.argv[2:5])
