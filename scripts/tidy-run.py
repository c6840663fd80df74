#!/usr/bin/env python3
"""Runs clang-tidy-14 over sources of a compile database, as many at once as
there are cores, and remembers the files it found nothing in.

    tidy-run.py DB ROOT FOLDERS [CLANG-TIDY-ARG...] -- [FILE...]

DB is the build folder with compile_commands.json; FILE defaults to every
C or C++ source of it under ROOT/(FOLDERS)/ (a |-separated list). The arguments go to
every clang-tidy run. Each finding is printed with its file, line and check,
and any finding makes the exit status 1.

A file passes again without a run while nothing it is checked from has
changed: the key of a pass is its compile command, its text as the build's
compiler preprocesses it (every header it includes, the system's too), the
clang-tidy arguments and version and .clang-tidy. The passes are kept in
DB/tidy-passed/, each for two weeks after its last use.
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import time

TIDY = "clang-tidy-14"
STAMP_DAYS = 14
# C and C++; the database lists the resource scripts too.
SOURCES = (".c", ".cc", ".cpp")


def compile_commands(db):
    """{source path: (directory, arguments)}."""
    commands = {}
    with open(os.path.join(db, "compile_commands.json"), encoding="utf-8") as f:
        for entry in json.load(f):
            path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
            arguments = entry.get("arguments") or shlex.split(entry["command"])
            commands[path] = (entry["directory"], arguments)
    return commands


def preprocessed(directory, arguments):
    """The translation unit as the build's compiler sees it, or None."""
    command = []
    skip = False
    for argument in arguments:
        if skip:
            skip = False
        elif argument == "-o":
            skip = True
        elif argument == "-c":
            command.append("-E")
        elif not argument.startswith(("-MD", "-MF", "-MT", "-MQ")):
            command.append(argument)
    result = subprocess.run(command, cwd=directory, capture_output=True)
    return result.stdout if result.returncode == 0 else None


def main():
    db, root, folders = sys.argv[1:4]
    rest = sys.argv[4:]
    split = rest.index("--")
    tidy_args, files = rest[:split], rest[split + 1 :]
    commands = compile_commands(db)
    if not files:
        own = re.compile(re.escape(root) + r"/(" + folders + r")/")
        files = sorted(path for path in commands if own.match(path) and path.endswith(SOURCES))
    files = [os.path.abspath(f) for f in files]

    common = hashlib.sha256()
    version = subprocess.run([TIDY, "--version"], capture_output=True, text=True, check=True).stdout
    common.update(version.encode())
    with open(os.path.join(root, ".clang-tidy"), "rb") as f:
        common.update(f.read())
    common.update(json.dumps(tidy_args).encode())
    passed = os.path.join(db, "tidy-passed")
    os.makedirs(passed, exist_ok=True)

    def check(path):
        """(path, findings text)."""
        key = None
        if path in commands:
            directory, arguments = commands[path]
            text = preprocessed(directory, arguments)
            if text is not None:
                digest = common.copy()
                digest.update(json.dumps([path, arguments]).encode())
                digest.update(text)
                key = digest.hexdigest()
                try:
                    os.utime(os.path.join(passed, key))
                    return path, ""
                except FileNotFoundError:
                    pass
        result = subprocess.run([TIDY, "-p", db, "--quiet", *tidy_args, path], capture_output=True, text=True)
        # clang's count of the (suppressed) warnings in system headers is noise.
        errors = "".join(
            line for line in result.stderr.splitlines(True)
            if not re.fullmatch(r"\d+ warnings? (generated|treated as errors)\.\n?", line)
        )
        findings = result.stdout + errors
        if result.returncode != 0 and not findings:
            findings = f"{path}: clang-tidy ended with status {result.returncode}\n"
        if result.returncode == 0 and not findings.strip() and key:
            open(os.path.join(passed, key), "w").close()
        return path, findings

    failed = False
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        for _, findings in pool.map(check, files):
            if findings:
                failed = True
                sys.stdout.write(findings)
    # A pass unused for a while is of a text long gone.
    old = time.time() - STAMP_DAYS * 86400
    for entry in os.scandir(passed):
        if entry.stat().st_mtime < old:
            os.remove(entry.path)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
