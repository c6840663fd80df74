#!/usr/bin/env python3
"""Fails on an include that breaks the layering of the sources.

    check-includes.py [ROOT]

Two rules, for every C, C++ and resource source under ROOT (default: the
repository):

- No file includes a header of a higher floor (docs/architecture.md draws
  them); a folder with sources that is on no floor is an error too, so a new
  one is placed deliberately.
- A Windows system header (one that MinGW-w64 has and the native compiler
  lacks) is included only in a win32/ folder, tradesim/ or a Windows test
  program.

Each finding is printed as FILE:LINE: RULE; the exit status is 1 if there
is any.
"""

import os
import re
import subprocess
import sys

# Longest prefix wins. A file may include its own floor and every floor
# below; the programs beside the bar and the tests sit on top.
FLOORS = {
    "core": 0,
    "platform": 1,
    # The trading client model: on core/ and platform/'s types, hosted by
    # platform/sim/ as by tradesim/.
    "sim/client": 1,
    "settings": 2,
    "driver": 3,
    "charts": 4,
    "quantity": 4,
    "ui": 5,
    "settings/dialog": 6,
    "app": 7,
    "tradesim": 8,
    "e2e": 8,
    "tests": 8,
}

# Windows test programs outside a win32/ folder and not named after it.
WINDOWS_TEST_PROGRAMS = {"tests/package/version_info.cpp"}

SOURCE_EXTENSIONS = {".h", ".hpp", ".c", ".cc", ".cpp", ".rc", ".inc"}
SKIPPED_TOP = {"build", "artifacts"}
MINGW_INCLUDE = "/usr/share/mingw-w64/include"
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def room_of(path):
    """The FLOORS key that holds path (root-relative, with /), or None."""
    best = None
    for room in FLOORS:
        if (path == room or path.startswith(room + "/")) and (best is None or len(room) > len(best)):
            best = room
    return best


def native_include_dirs():
    out = subprocess.run(["c++", "-E", "-x", "c++", "-", "-v"], input="", capture_output=True, text=True).stderr
    dirs, inside = [], False
    for line in out.splitlines():
        if line.startswith("#include <...> search starts here"):
            inside = True
        elif line.startswith("End of search list"):
            inside = False
        elif inside:
            dirs.append(line.strip())
    return dirs


def windows_headers():
    """Lower-cased names of the headers only MinGW-w64 has."""
    if not os.path.isdir(MINGW_INCLUDE):
        sys.exit(f"check-includes: {MINGW_INCLUDE} is missing (scripts/setup-deps.sh installs MinGW-w64)")
    native = native_include_dirs()
    names = set()
    for folder, _, files in os.walk(MINGW_INCLUDE):
        for name in files:
            rel = os.path.relpath(os.path.join(folder, name), MINGW_INCLUDE).replace(os.sep, "/")
            if not any(os.path.exists(os.path.join(d, rel)) for d in native):
                names.add(rel.lower())
    return names


def windows_header_allowed(path):
    parts = path.split("/")
    if "win32" in parts[:-1] or parts[0] == "tradesim" or path in WINDOWS_TEST_PROGRAMS:
        return True
    return parts[0] == "tests" and "win32" in parts[-1]


def sources(root):
    for folder, dirs, files in os.walk(root):
        rel_folder = os.path.relpath(folder, root).replace(os.sep, "/")
        if rel_folder == ".":
            dirs[:] = [d for d in dirs if not d.startswith(".") and d not in SKIPPED_TOP]
        dirs.sort()
        for name in sorted(files):
            if os.path.splitext(name)[1] in SOURCE_EXTENSIONS:
                yield name if rel_folder == "." else f"{rel_folder}/{name}"


def check(root):
    findings = []
    win_headers = windows_headers()
    for path in sources(root):
        room = room_of(path)
        if room is None:
            findings.append(f"{path}:1: the folder is on no floor of the layering")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                kind, name = match.groups()
                where = f"{path}:{number}"
                if kind == "<":
                    if name.lower() in win_headers and not windows_header_allowed(path):
                        findings.append(f"{where}: <{name}> is a Windows header outside the win32/ folders")
                    continue
                beside = os.path.normpath(os.path.join(os.path.dirname(path), name)).replace(os.sep, "/")
                target = beside if os.path.exists(os.path.join(root, beside)) else name
                target_room = room_of(target)
                if target_room is None:
                    # A name without a folder that is not beside the file is
                    # generated into the build folder.
                    if "/" in name:
                        findings.append(f'{where}: "{name}" is on no floor of the layering')
                elif FLOORS[target_room] > FLOORS[room]:
                    findings.append(
                        f'{where}: "{name}" is on a higher floor ({target_room}/) than {room}/: includes go down only'
                    )
    return findings


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    findings = check(os.path.abspath(root))
    for finding in findings:
        print(finding)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
