#!/usr/bin/env python3
"""Writes the page's deploy folder: only the files a browser fetches, ready for any static host.

The program, its script and the packed assets are copied under names that carry their CRC-32
(quillomo.1a2b3c4d.wasm), so a host may let browsers keep them for good and a new build never meets an
old copy; index.html names them with their sizes and checksums (the page checks each download by
both), and the service worker (sw.js) keeps exactly this build's files under a cache named for it.

Usage: make_site.py BUILD_DIR WEB_SOURCE_DIR SITE_DIR
"""
import json
import os
import shutil
import sys
import zlib

PROGRAM = ["quillomo.js", "quillomo.wasm", "quillomo.data"]
# Copied as they are from the build, under their own names: the meanings file, which the game fetches
# beside the page the first time a meaning is asked for (the worker keeps it once it has come).
LATER = ["meanings.dat"]
# Copied as they are: the app's manifest and icons.
STATIC = ["manifest.webmanifest", "icons/favicon.png", "icons/icon-192.png", "icons/icon-512.png",
          "icons/icon-maskable-512.png"]


def crc_of(data):
    return "%08x" % (zlib.crc32(data) & 0xFFFFFFFF)


def main():
    build, web, site = sys.argv[1:4]
    files = {}
    blobs = {}
    for name in PROGRAM:
        with open(os.path.join(build, name), "rb") as f:
            data = f.read()
        crc = crc_of(data)
        stem, ext = os.path.splitext(name)
        hashed = f"{stem}.{crc}{ext}"
        files[ext[1:]] = {"name": hashed, "size": len(data), "crc": crc}
        blobs[hashed] = data
    for name in STATIC:
        with open(os.path.join(web, name), "rb") as f:
            blobs[os.path.basename(name)] = f.read()
    later = []
    for name in LATER:
        if os.path.isfile(os.path.join(build, name)):
            with open(os.path.join(build, name), "rb") as f:
                blobs[name] = f.read()
            later.append(name)

    with open(os.path.join(web, "index.html"), encoding="utf-8") as f:
        page = f.read()
    marker = "/*FILES*/null"
    if marker not in page:
        sys.exit("make_site: index.html has no /*FILES*/null to fill in")
    page = page.replace(marker, json.dumps(files, sort_keys=True))
    blobs["index.html"] = page.encode("utf-8")

    # The build's name: every file the worker keeps, so any change makes a new cache.
    version = crc_of(b"".join(name.encode() + zlib.crc32(blobs[name]).to_bytes(4, "little")
                              for name in sorted(blobs)))
    with open(os.path.join(web, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    kept = ["./"] + sorted(n for n in blobs if n != "index.html" and n not in later)
    worker = worker.replace("/*VERSION*/''", json.dumps(version)).replace("/*FILES*/[]", json.dumps(kept))
    blobs["sw.js"] = worker.encode("utf-8")

    # The folder holds this build's files and nothing else.
    if os.path.isdir(site):
        shutil.rmtree(site)
    os.makedirs(site)
    for name, data in blobs.items():
        with open(os.path.join(site, name), "wb") as f:
            f.write(data)
    print(f"make_site: {site} ({len(blobs)} files, build {version})")


if __name__ == "__main__":
    main()
