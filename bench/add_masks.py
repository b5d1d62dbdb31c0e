#!/usr/bin/env python3
# Gives every panel file in a directory an old-style entry mask on its first field with
# stored data, so that pictfix has something to convert in each file.
#   add_masks.py DIRECTORY
import os
import sys

directory = sys.argv[1]
for name in os.listdir(directory):
    path = os.path.join(directory, name)
    b = bytearray(open(path, 'rb').read())
    count = b[2] | b[3] << 8
    r = 64
    for _ in range(count):
        flags = b[r + 6] | b[r + 7] << 8
        if flags & 0x8000:
            flags |= 0x1000
            b[r + 6], b[r + 7] = flags & 0xFF, flags >> 8
            b[r + 8], b[r + 9] = 0xE0, 0x00
            break
        r += 32
        if flags & 0x0200:
            while True:
                tag, c = b[r], b[r + 1]
                r += 32 * (1 + c)
                if tag == 0xFE:
                    break
    open(path, 'wb').write(b)
