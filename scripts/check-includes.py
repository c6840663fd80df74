#!/usr/bin/env python3
"""Fails on an include that breaks the layering of the sources.

    check-includes.py [--rooms FILE] [ROOT]    check the tree at ROOT (default: the repository)
    check-includes.py [--rooms FILE] --folders print the rooms' top folders (for tidy.sh)

FILE is the list of rooms, scripts/rooms.txt unless given.

Two rules, for every C, C++ and resource source under ROOT:

- A file includes headers of its own room and of the rooms it builds on
  (scripts/rooms.txt, drawn in docs/architecture.md), nothing else; a folder
  with sources in no room is an error too, so a new one is placed
  deliberately.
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

ROOMS_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "rooms.txt")


def read_rooms(path=ROOMS_FILE):
    """{room: set of the rooms it may include}, from rooms.txt: each room's
    direct foundations, closed over, with "*" for every other room. A room
    named without a line of its own, or a circle, ends the check."""
    direct = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] in direct:
                sys.exit(f"{path}:{number}: {words[0]} is listed twice")
            direct[words[0]] = words[1:]
    for room, below in direct.items():
        for other in below:
            if other != "*" and other not in direct:
                sys.exit(f"{path}: {room} builds on {other}, which is no room")
    allowed = {}

    def close(room, trail):
        if room in allowed:
            return allowed[room]
        if room in trail:
            sys.exit(f"{path}: the rooms build on each other in a circle: {' -> '.join(trail + [room])}")
        reach = set()
        for other in direct[room]:
            if other == "*":
                reach |= set(direct) - {room}
            else:
                reach |= {other} | close(other, trail + [room])
        allowed[room] = reach
        return reach

    for room in direct:
        close(room, [])
    return allowed


# Windows test programs outside a win32/ folder and not named after it.
WINDOWS_TEST_PROGRAMS = {"tests/package/version_info.cpp"}

SOURCE_EXTENSIONS = {".h", ".hpp", ".c", ".cc", ".cpp", ".rc", ".inc"}
SKIPPED_TOP = {"build", "artifacts"}
MINGW_INCLUDE = "/usr/share/mingw-w64/include"
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def room_of(path, rooms):
    """The room that holds path (root-relative, with /), or None."""
    best = None
    for room in rooms:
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


def check(root, rooms):
    findings = []
    win_headers = windows_headers()
    for path in sources(root):
        room = room_of(path, rooms)
        if room is None:
            findings.append(f"{path}:1: the folder is in no room of scripts/rooms.txt")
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
                target_room = room_of(target, rooms)
                if target_room is None:
                    # A name without a folder that is not beside the file is
                    # generated into the build folder.
                    if "/" in name:
                        findings.append(f'{where}: "{name}" is in no room of scripts/rooms.txt')
                elif target_room != room and target_room not in rooms[room]:
                    findings.append(f'{where}: "{name}" is in {target_room}/, which {room}/ does not build on')
    return findings


def main():
    args = sys.argv[1:]
    rooms_file = ROOMS_FILE
    if args[:1] == ["--rooms"] and len(args) > 1:
        rooms_file, args = args[1], args[2:]
    rooms = read_rooms(rooms_file)
    if args[:1] == ["--folders"]:
        # The top folders of the rooms, for scripts/tidy.sh.
        print("\n".join(sorted({room.split("/")[0] for room in rooms})))
        return 0
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    findings = check(os.path.abspath(root), rooms)
    for finding in findings:
        print(finding)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
