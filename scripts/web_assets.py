#!/usr/bin/env python3
"""Copies the resource folder into the page's folder (only files that changed) and writes assets.json, the list
of every file with its size: the page makes each one a file that is fetched when first read."""
import json
import os
import shutil
import sys


def main():
    src, out = sys.argv[1], sys.argv[2]
    dest = os.path.join(out, "assets")
    files = {}
    for root, _, names in os.walk(src):
        for name in sorted(names):
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            st = os.stat(path)
            files[rel] = st.st_size
            target = os.path.join(dest, rel)
            try:
                t = os.stat(target)
                if t.st_size == st.st_size and int(t.st_mtime) == int(st.st_mtime):
                    continue
            except FileNotFoundError:
                os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy2(path, target)
    index = os.path.join(out, "assets.json")
    text = json.dumps({"files": files}, sort_keys=True, separators=(",", ":"))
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
