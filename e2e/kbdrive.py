"""kbdrive.exe's line protocol: one command a line, one answer a line.

kbdrive answers "ok ..." or "fail ..."; a command that works the mouse first
asks for each of its moves and presses with a line "xdo ARGS", which the
harness runs as xdotool ARGS and answers "done" or "failed".
"""

import os
import select
import shutil
import subprocess
import time


class KbdriveFailed(AssertionError):
    """A step kbdrive could not take: the command and kbdrive's answer."""

    def __init__(self, command, answer):
        super().__init__(f"kbdrive {command}: {answer}")
        self.command = command
        self.answer = answer


class Answer:
    def __init__(self, ok, text):
        self.ok = ok
        self.text = text

    def __bool__(self):
        return self.ok


def command_line(args):
    """The words as kbdrive splits them: empty ones and ones with blanks quoted."""
    return " ".join(f'"{a}"' if a == "" or " " in a else a for a in map(str, args))


class Kbdrive:
    # Every command answers well within this; a silent kbdrive has hung.
    ANSWER_SECONDS = 60

    def __init__(self, argv, env, log):
        self._log = log
        self._env = env
        self._buffer = b""
        self.pointer_from_script = shutil.which("xdotool", path=env.get("PATH")) is not None
        if self.pointer_from_script:
            # The mouse works through X, as a hand's would; without xdotool
            # kbdrive uses SendInput.
            env = dict(env, KB_POINTER_FROM_SCRIPT="1")
        self._process = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log, env=env)

    def _read_line(self, line):
        deadline = time.monotonic() + self.ANSWER_SECONDS
        fd = self._process.stdout.fileno()
        while b"\n" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise KbdriveFailed(line, f"no answer in {self.ANSWER_SECONDS} s")
            chunk = os.read(fd, 65536)
            if not chunk:
                raise KbdriveFailed(line, "kbdrive ended")
            self._buffer += chunk
        reply, self._buffer = self._buffer.split(b"\n", 1)
        return reply.decode("utf-8", "replace").rstrip("\r")

    def _send(self, text):
        self._process.stdin.write(text.encode("utf-8") + b"\n")
        self._process.stdin.flush()

    def attempt(self, *args):
        """Runs one command; its answer, whether it succeeded or not."""
        line = command_line(args)
        self._send(line)
        while True:
            reply = self._read_line(line)
            if not reply.startswith("xdo "):
                break
            done = subprocess.run(["xdotool", *reply[4:].split()], stdout=subprocess.DEVNULL, stderr=self._log,
                                  env=self._env).returncode == 0
            # kbdrive fails its command on any answer but "done".
            self._send("done" if done else "failed")
        self._log.write(f">> {line}\n<< {reply}\n".encode("utf-8"))
        self._log.flush()
        word, _, rest = reply.partition(" ")
        return Answer(word == "ok", rest if word in ("ok", "fail") else reply)

    def __call__(self, *args):
        """Runs one command and returns its answer; raises if it failed."""
        answer = self.attempt(*args)
        if not answer.ok:
            raise KbdriveFailed(command_line(args), "fail " + answer.text)
        return answer.text

    def quit(self):
        if self._process.poll() is None:
            try:
                self._send("quit")
                self._process.stdin.close()
                self._process.wait(timeout=5)
            except (OSError, subprocess.TimeoutExpired):
                self._process.kill()
                self._process.wait()
