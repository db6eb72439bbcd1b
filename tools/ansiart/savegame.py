"""Writes SEAGLAS5.SAV, the saved game that ships with the game review: Nell Brackwater just
past the lens puzzle at the top of the lighthouse, with the keeper's logbook in her pocket.

Layout (little-endian), as the game's own save slots store it:
  0   16  signature "SEAGLASS QUAY V" and a Ctrl-Z, so TYPE shows only the name
  16  32  subtitle, padded with zeros
  48   2  format version
  50  24  slot description, padded with spaces
  74   2  room number
  76   2  tide clock in minutes after midnight
  78   2  score, 80 2 out of
  82   2  moves
  84  32  story flags, one bit each
  116  1  items carried, then per item: 1 byte number, 1 byte length, the name
  ...      the cat's position (room, x, y) as three 16-bit words
  last 2  sum of every byte before it, modulo 65536
"""

import struct
import sys

ITEMS = [(3, "brass key"), (7, "tide table"), (12, "ship in a bottle"), (15, "sardine tin"),
         (21, "keeper's logbook"), (22, "polishing cloth"), (30, "gull feather")]
FLAGS = [1, 2, 3, 5, 8, 9, 13, 14, 17, 20, 21, 24, 31, 33, 40, 41, 46, 52, 58, 60, 61, 77, 90, 101]


def Build():
    out = bytearray(b"SEAGLASS QUAY V\x1a")
    out += b"The Drowned Lighthouse".ljust(32, b"\0")
    out += struct.pack("<H", 3)
    out += b"PAST THE LENS - ZEPHYR 4".ljust(24, b" ")
    out += struct.pack("<HHHHH", 41, 5 * 60 + 20, 187, 250, 2213)
    flags = bytearray(32)
    for f in FLAGS:
        flags[f // 8] |= 1 << (f % 8)
    out += flags
    out.append(len(ITEMS))
    for number, name in ITEMS:
        out += bytes([number, len(name)]) + name.encode("ascii")
    out += struct.pack("<HHH", 41, 212, 143)
    out += struct.pack("<H", sum(out) & 0xFFFF)
    return bytes(out)


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as f:
        f.write(Build())
