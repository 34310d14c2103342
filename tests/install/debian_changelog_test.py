#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian changelog made from CHANGELOG.md: the built one parses and names
# the project's version, a small changelog converts exactly, and the mistakes
# a release section can hold stop the build with the line that holds them.
# Usage: debian_changelog_test.py <make-debian-changelog> <built changelog.gz> <version>
import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT, BUILT, VERSION = sys.argv[1:4]
MAINTAINER = "Dravik <arvendo@dravik.invalid>"


def convert(markdown, version):
    """(exit status, output or None, standard error) of the script on `markdown`."""
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "CHANGELOG.md")
        output = os.path.join(folder, "changelog")
        with open(source, "w", encoding="utf-8") as out:
            out.write(markdown)
        run = subprocess.run([sys.executable, SCRIPT, source, output, "--package", "arvendo",
                              "--version", version, "--maintainer", MAINTAINER],
                             capture_output=True, text=True, timeout=30)
        text = None
        if os.path.exists(output):
            with open(output, encoding="utf-8") as made:
                text = made.read()
        return run.returncode, text, run.stderr


class DebianChangelog(unittest.TestCase):
    def test_built_changelog_parses_with_the_project_version(self):
        with gzip.open(BUILT, "rt", encoding="utf-8") as made:
            text = made.read()
        self.assertEqual([], [line for line in text.splitlines() if len(line) > 80])
        if shutil.which("dpkg-parsechangelog") is None:
            self.skipTest("dpkg-parsechangelog is not installed")
        with tempfile.NamedTemporaryFile("w", suffix="changelog") as plain:
            plain.write(text)
            plain.flush()
            fields = subprocess.run(["dpkg-parsechangelog", "-l", plain.name, "--all"],
                                    capture_output=True, text=True, timeout=30, check=True)
        self.assertIn(f"Version: {VERSION}\n", fields.stdout)
        self.assertNotIn("warning", fields.stderr)

    def test_releases_become_entries_newest_first(self):
        status, text, error = convert(
            "# Changelog\n\nIntro with a [link](https://example.invalid/).\n\n"
            "## [Unreleased]\n\n### Added\n\n- Not yet.\n\n"
            "## [1.1] - 2026-03-02\n\n### Fixed\n\n"
            "- The **Spell View** shows `arvendo.cfg` changes, see [the help](help.html).\n"
            "- A long entry that goes on and on past the width of one line of a Debian\n"
            "  changelog, so that it wraps.\n\n"
            "## [1.0] - 2026-01-31\n\n### Added\n\n- The first *release*.\n", "1.1")
        self.assertEqual((0, ""), (status, error))
        self.assertEqual(
            "arvendo (1.1) unstable; urgency=medium\n\n"
            "  * The Spell View shows arvendo.cfg changes, see the help.\n"
            "  * A long entry that goes on and on past the width of one line of a Debian\n"
            "    changelog, so that it wraps.\n\n"
            f" -- {MAINTAINER}  Mon, 02 Mar 2026 12:00:00 +0000\n\n"
            "arvendo (1.0) unstable; urgency=medium\n\n"
            "  * The first release.\n\n"
            f" -- {MAINTAINER}  Sat, 31 Jan 2026 12:00:00 +0000\n", text)

    def test_source_package_and_metainfo_follow_the_changelog(self):
        # debian/changelog and the metainfo's <releases> are what the script
        # writes from CHANGELOG.md: a release added there and not here fails.
        root = os.path.dirname(os.path.dirname(os.path.abspath(SCRIPT)))
        metainfo = os.path.join(root, "resources/desktop/org.dravik.Arvendo.metainfo.xml")
        with tempfile.TemporaryDirectory() as folder:
            copy = os.path.join(folder, "metainfo.xml")
            shutil.copy(metainfo, copy)
            made = os.path.join(folder, "changelog")
            run = subprocess.run([sys.executable, SCRIPT, os.path.join(root, "CHANGELOG.md"), made,
                                  "--package", "arvendo", "--version", VERSION,
                                  "--maintainer", MAINTAINER, "--metainfo", copy],
                                 capture_output=True, text=True, timeout=30)
            self.assertEqual((0, ""), (run.returncode, run.stderr))
            fix = "run scripts/make-debian-changelog with --metainfo (CONTRIBUTING.md)"
            for mine, theirs in ((made, os.path.join(root, "debian/changelog")), (copy, metainfo)):
                with open(mine, encoding="utf-8") as a, open(theirs, encoding="utf-8") as b:
                    self.assertEqual(a.read(), b.read(), f"{theirs} is not up to date: {fix}")

    def test_metainfo_releases_of_a_small_changelog(self):
        with tempfile.TemporaryDirectory() as folder:
            source = os.path.join(folder, "CHANGELOG.md")
            with open(source, "w", encoding="utf-8") as out:
                out.write("## [1.1] - 2026-03-02\n\n- Dice & `d%`.\n\n## [1.0] - 2026-01-31\n\n- One.\n")
            metainfo = os.path.join(folder, "m.metainfo.xml")
            with open(metainfo, "w", encoding="utf-8") as out:
                out.write("<component>\n  <releases>\n    <release version=\"0.1\"/>\n  </releases>\n"
                          "</component>\n")
            subprocess.run([sys.executable, SCRIPT, source, os.path.join(folder, "changelog"),
                            "--package", "arvendo", "--version", "1.1", "--maintainer", MAINTAINER,
                            "--metainfo", metainfo], check=True, timeout=30)
            with open(metainfo, encoding="utf-8") as made:
                self.assertEqual(
                    "<component>\n  <releases>\n"
                    '    <release version="1.1" date="2026-03-02">\n'
                    '      <description translate="no">\n        <ul>\n'
                    "          <li>Dice &amp; d%.</li>\n        </ul>\n      </description>\n"
                    "    </release>\n"
                    '    <release version="1.0" date="2026-01-31">\n'
                    '      <description translate="no">\n        <ul>\n'
                    "          <li>One.</li>\n        </ul>\n      </description>\n"
                    "    </release>\n  </releases>\n</component>\n", made.read())

    def test_mistakes_stop_the_build(self):
        release = "## [1.0] - 2026-01-31\n\n- One.\n"
        cases = [
            ("other version", release, "1.1", "the newest release is 1.0"),
            ("only unreleased", "## [Unreleased]\n\n- Soon.\n", "1.0", "no released version"),
            ("empty release", "## [1.0] - 2026-01-31\n\n", "1.0", "has no items"),
            ("no date", "## [1.0]\n\n- One.\n", "1.0", "CHANGELOG.md:1: a release heading"),
            ("bad heading", "## 1.0 - 2026-01-31\n\n- One.\n", "1.0", ":1: a release heading"),
            ("no such day", "## [1.0] - 2026-02-30\n\n- One.\n", "1.0", "not a date"),
            ("stray text", release + "A paragraph.\n", "1.0", ":4: only items"),
            ("dates out of order", "## [1.1] - 2025-12-01\n\n- Two.\n\n" + release, "1.1",
             "release 1.1 is dated before 1.0"),
        ]
        for name, markdown, version, message in cases:
            with self.subTest(name):
                status, text, error = convert(markdown, version)
                self.assertEqual((1, None), (status, text))
                self.assertIn(message, error)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
