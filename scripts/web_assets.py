#!/usr/bin/env python3
"""Copies the resource folder into the page's folder (only files that changed) and writes assets.json, the list
of every file with its size, and each PNG's width and height: the page makes each one a file that is fetched when
first wanted, and sizes pictures without fetching them."""
import json
import os
import shutil
import struct
import sys

PNG = b"\x89PNG\r\n\x1a\n"


def png_size(path):
    """A PNG's width and height from its header, or None."""
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != PNG or head[12:16] != b"IHDR":
        return None
    w, h = struct.unpack(">II", head[16:24])
    # The page packs both into one number (15 bits each).
    return [w, h] if 0 < w < 32768 and 0 < h < 32768 else None


def main():
    src, out = sys.argv[1], sys.argv[2]
    dest = os.path.join(out, "assets")
    files, pictures = {}, {}
    for root, _, names in os.walk(src):
        for name in sorted(names):
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            st = os.stat(path)
            files[rel] = st.st_size
            if name.lower().endswith(".png"):
                size = png_size(path)
                if size:
                    pictures[rel] = size
            target = os.path.join(dest, rel)
            try:
                t = os.stat(target)
                if t.st_size == st.st_size and int(t.st_mtime) == int(st.st_mtime):
                    continue
            except FileNotFoundError:
                os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy2(path, target)
    index = os.path.join(out, "assets.json")
    text = json.dumps({"files": files, "pictures": pictures}, sort_keys=True, separators=(",", ":"))
    try:
        with open(index) as f:
            if f.read() == text:
                return 0
    except FileNotFoundError:
        pass
    with open(index, "w") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
