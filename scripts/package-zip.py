#!/usr/bin/env python3
"""Writes the release zip so that the same inputs give the same bytes.

    package-zip.py OUT.zip VERSION EPOCH FOLDER NAME=PATH...

Every file goes into the one folder FOLDER (its entry first), so the zip
unpacks into FOLDER and not loose among the trader's downloads. Entries go
in the order given, all with the time EPOCH (seconds since 1970,
written as its UTC clock time), mode 0755 for .exe and 0644 for the rest, no
extra fields and names in UTF-8 (flag bit 11, which Windows' own zip folder
reads). The trader's documents are prepared on the way in:

- .html: "@KB_VERSION@" becomes VERSION, and every src="images/..." picture
  beside the page is embedded as a data: URI, so the guide is one file that
  cannot lose its pictures;
- .txt: "@KB_VERSION@" becomes VERSION, line ends become CRLF and a UTF-8
  byte order mark leads, so Notepad on every Windows 10 shows it right.
"""
import base64
import os
import re
import sys
import time
import zipfile

MIME = {".png": "image/png", ".jpg": "image/jpeg", ".jpeg": "image/jpeg", ".gif": "image/gif"}
BOM = b"\xef\xbb\xbf"


def embed_images(html, folder):
    def data_uri(match):
        path = os.path.join(folder, match.group(2))
        kind = MIME.get(os.path.splitext(path)[1].lower())
        if kind is None:
            sys.exit(f"package-zip: {path}: not a picture the guide can embed")
        if not os.path.isfile(path):
            sys.exit(f"package-zip: the guide shows {match.group(2)}, which is not in {folder}")
        with open(path, "rb") as f:
            encoded = base64.b64encode(f.read()).decode("ascii")
        return f"{match.group(1)}data:{kind};base64,{encoded}{match.group(3)}"

    return re.sub(r'(src=")(images/[^"]+)(")', data_uri, html)


def prepared(name, path, version):
    with open(path, "rb") as f:
        data = f.read()
    extension = os.path.splitext(name)[1].lower()
    if extension not in (".html", ".txt"):
        return data
    try:
        text = data.decode("utf-8-sig")
    except UnicodeDecodeError:
        sys.exit(f"package-zip: {path} is not UTF-8")
    text = text.replace("@KB_VERSION@", version)
    if extension == ".html":
        return embed_images(text, os.path.dirname(path)).encode("utf-8")
    text = text.replace("\r\n", "\n").replace("\n", "\r\n")
    return BOM + text.encode("utf-8")


def main(argv):
    if len(argv) < 6:
        sys.exit(__doc__)
    out, version, epoch = argv[1], argv[2], int(argv[3])
    stamp = time.gmtime(max(epoch, 315532800))[:6]  # a zip cannot say earlier than 1980
    folder = argv[4].strip("/")
    if not folder or "/" in folder:
        sys.exit(f"package-zip: {argv[4]}: expected one folder name")
    entries = []
    for spec in argv[5:]:
        name, sep, path = spec.partition("=")
        if not sep or not name or not path:
            sys.exit(f"package-zip: {spec}: expected NAME=PATH")
        entries.append((f"{folder}/{name}", prepared(name, path, version)))

    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    partial = out + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        directory = zipfile.ZipInfo(folder + "/", date_time=stamp)
        directory.create_system = 3
        directory.external_attr = (0o040755 << 16) | 0x10  # a directory, for Unix and for Windows
        archive.writestr(directory, b"")
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.create_system = 3  # Unix, so the modes below are what unzip restores
            mode = 0o755 if name.lower().endswith(".exe") else 0o644
            info.external_attr = (0o100000 | mode) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)
    os.replace(partial, out)


if __name__ == "__main__":
    main(sys.argv)
