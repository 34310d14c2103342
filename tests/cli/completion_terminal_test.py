#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The bash completion of arvendo-cli as a user meets it: an interactive bash
in a terminal with the completion loaded, keys typed, and the line that
readline made of them read back.

Usage: completion_terminal_test.py PROGRAM COMPLETION SAMPLE
"""
import os
import pty
import re
import select
import shutil
import sys
import tempfile
import time

TIMEOUT = 10  # seconds for any one answer of the shell


class Shell:
    def __init__(self, env):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execvpe("bash", ["bash", "--norc", "--noprofile", "-i"], env)
        self.output = b""

    def send(self, text):
        os.write(self.fd, text.encode())

    def wait_for(self, pattern):
        """Reads until `pattern` (bytes regex) matches the output read since
        the last match; returns the match and what came before it."""
        deadline = time.monotonic() + TIMEOUT
        regex = re.compile(pattern, re.S)
        while True:
            found = regex.search(self.output)
            if found:
                before = self.output[: found.start()]
                self.output = self.output[found.end():]
                return found, before
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"no {pattern!r} in {self.output[-2000:]!r}")
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                try:
                    self.output += os.read(self.fd, 65536)
                except OSError:
                    raise TimeoutError(f"the shell ended: {self.output[-2000:]!r}")

    def close(self):
        try:
            os.kill(self.pid, 9)
            os.waitpid(self.pid, 0)
        except OSError:
            pass


def main():
    prog, completion, sample = sys.argv[1:4]
    work = tempfile.mkdtemp()
    shell = None
    failed = 0
    try:
        data = os.path.join(work, "my data")
        shutil.copytree(sample, data)
        # A spell whose name the shell would run, were it expanded.
        level = os.path.join(data, "Wizard", "1st Level")
        shutil.copy(os.path.join(level, "Glimmer Mote.txt"),
                    os.path.join(level, "Gl$(touch pwned).txt"))
        inputrc = os.path.join(work, "inputrc")
        with open(inputrc, "w") as f:
            f.write("set bell-style none\nset enable-bracketed-paste off\n"
                    "set completion-query-items 1000\nset page-completions off\n")
        env = {
            "PATH": os.path.dirname(os.path.abspath(prog)) + ":/usr/bin:/bin",
            "HOME": work,
            "TERM": "dumb",
            "INPUTRC": inputrc,
            "XDG_CONFIG_HOME": os.path.join(work, "config"),
            "XDG_DATA_HOME": os.path.join(work, "share"),
            "PS1": "$ ",
        }
        shell = Shell(env)
        # Ctrl-T prints the line being edited between markers; Ctrl-U then
        # clears it for the next case.
        shell.send(f"source '{completion}'; cd '{work}'\n")
        shell.send("bind -x '\"\\C-t\": printf \"\\n[[%s]]\\n\" \"$READLINE_LINE\"'\n")
        shell.send("echo READY\n")
        shell.wait_for(rb"\nREADY\r?\n")

        def complete(typed, keys="\t"):
            shell.send(typed + keys + "\x14")
            found, before = shell.wait_for(rb"\[\[(.*?)\]\]\r?\n")
            shell.send("\x15")
            return found.group(1).decode(), before.decode(errors="replace")

        cases = [
            # A folder with a space stays one word, and ends in "/".
            (f"arvendo-cli --data {work}/my", f"arvendo-cli --data {work}/my\\ data/"),
            # In quotes, as bash completes any folder: the quote closed before the "/".
            (f"arvendo-cli --data \"{work}/my d", f"arvendo-cli --data \"{work}/my data\"/"),
            # ... so that its subfolders complete in turn.
            (f"arvendo-cli --data {work}/my\\ data/Wiz",
             f"arvendo-cli --data {work}/my\\ data/Wizard/"),
            (f"arvendo-cli --data={work}/my", f"arvendo-cli --data={work}/my\\ data/"),
            # The data folder given with "=" is the one the names come from.
            (f"arvendo-cli --data={work}/my\\ data levels Pri",
             f"arvendo-cli --data={work}/my\\ data levels Priest "),
            (f"arvendo-cli --data {work}/my\\ data book export Elandra --rtf --out={work}/my\\ data/Spell",
             f"arvendo-cli --data {work}/my\\ data book export Elandra --rtf --out={work}/my\\ data/SpellBook/"),
        ]
        for typed, want in cases:
            got, _ = complete(typed)
            if got != want:
                print(f"FAIL: {typed!r}<TAB>\n  got:  {got!r}\n  want: {want!r}")
                failed = 1
        # Names from the data folder are text: listed, never run.
        typed = f"arvendo-cli --data {work}/my\\ data spell Wizard Gl"
        got, shown = complete(typed, "\t\t")
        if "touch" not in shown or os.path.exists(os.path.join(work, "pwned")):
            print(f"FAIL: {typed!r}<TAB><TAB> ran a name from the data folder: {shown!r}")
            failed = 1
        # Every caster listed on a second Tab.
        typed = f"arvendo-cli --data={work}/my\\ data levels "
        got, shown = complete(typed, "\t\t")
        listed = set(re.findall(r"\b(Druid|Priest|Wizard)\b", shown))
        if got != typed or listed != {"Druid", "Priest", "Wizard"}:
            print(f"FAIL: {typed!r}<TAB><TAB>\n  line: {got!r}\n  shown: {shown!r}")
            failed = 1
    except TimeoutError as e:
        print(f"FAIL: {e}")
        failed = 1
    finally:
        if shell:
            shell.close()
        shutil.rmtree(work, ignore_errors=True)
    return failed


if __name__ == "__main__":
    sys.exit(main())
