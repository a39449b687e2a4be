#!/usr/bin/env python3
"""tools/deb-src-entries on sample apt configurations in a temporary folder:
both file formats, the options that must be carried over, the entries that
must be left out, and what apt itself makes of the result."""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOL = pathlib.Path(__file__).resolve().parents[2] / "tools" / "deb-src-entries"

KEY_BLOCK = """Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPR8lsD3K87ZM18gzyQZJD+w
 -----END PGP PUBLIC KEY BLOCK-----"""


class DebSrcEntries(unittest.TestCase):
    def setUp(self):
        self.etc = pathlib.Path(tempfile.mkdtemp(prefix="apt-etc-"))
        (self.etc / "sources.list.d").mkdir()

    def tearDown(self):
        shutil.rmtree(self.etc)

    def write(self, name, text):
        path = self.etc / name
        path.write_text(text)
        return path

    def run_tool(self, *skip):
        return subprocess.run([sys.executable, str(TOOL), str(self.etc), *map(str, skip)],
                              capture_output=True, text=True)

    def stanzas(self, *skip):
        result = self.run_tool(*skip)
        self.assertEqual(result.returncode, 0, result.stderr)
        blocks = [b for b in result.stdout.split("\n\n") if not b.startswith("#")]
        return [b.strip("\n") for b in blocks]

    def test_deb822_sources_keep_uris_suites_components_and_keyring(self):
        self.write("sources.list.d/debian.sources", """Types: deb
# a mirror of the main archive
URIs: http://mirror.example.net/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://mirror.example.net/debian-security
Suites: bookworm-security
Components: main
Architectures: amd64
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
""")
        self.assertEqual(self.stanzas(), [
            "Types: deb-src\nURIs: http://mirror.example.net/debian\nSuites: bookworm bookworm-updates\n"
            "Components: main contrib\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg",
            "Types: deb-src\nURIs: http://mirror.example.net/debian-security\nSuites: bookworm-security\n"
            "Components: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg",
        ])

    def test_one_line_entries_with_options_comments_and_a_flat_repository(self):
        self.write("sources.list", """# the archive, through a local proxy
deb [ arch=amd64 signed-by=/etc/apt/keyrings/archive.gpg ] http://proxy.local:3142/debian bookworm main non-free-firmware # cached
deb [signed-by=/k.gpg] http://flat.example.org/repo ./
   deb http://plain.example.org/debian bookworm main
deb-src http://already.example.org/debian bookworm main
deb http://already.example.org/debian bookworm main
""")
        self.assertEqual(self.stanzas(), [
            "Types: deb-src\nURIs: http://proxy.local:3142/debian\nSuites: bookworm\n"
            "Components: main non-free-firmware\nSigned-By: /etc/apt/keyrings/archive.gpg",
            "Types: deb-src\nURIs: http://flat.example.org/repo\nSuites: ./\nSigned-By: /k.gpg",
            "Types: deb-src\nURIs: http://plain.example.org/debian\nSuites: bookworm\nComponents: main",
        ])

    def test_left_out_disabled_already_sourced_foreign_suffix_and_own_file(self):
        self.write("sources.list.d/a.sources", """Types: deb
URIs: http://off.example.org/debian
Suites: bookworm
Components: main
Enabled: no

Types: deb deb-src
URIs: http://both.example.org/debian
Suites: bookworm
Components: main

Types: deb
URIs: http://kept.example.org/debian
Suites: bookworm
Components: main
""")
        self.write("sources.list.d/other.list.disabled", "deb http://ignored.example.org/debian bookworm main\n")
        own = self.write("sources.list.d/pixora-deb-src.sources",
                         "Types: deb\nURIs: http://own.example.org/debian\nSuites: bookworm\nComponents: main\n")
        self.assertEqual(self.stanzas(own), [
            "Types: deb-src\nURIs: http://kept.example.org/debian\nSuites: bookworm\nComponents: main"])

    def test_an_inline_key_is_carried_over_whole(self):
        self.write("sources.list.d/inline.sources",
                   "Types: deb\nURIs: https://repo.example.com/debian\nSuites: stable\nComponents: main\n"
                   + KEY_BLOCK + "\n")
        (stanza,) = self.stanzas()
        self.assertTrue(stanza.endswith(KEY_BLOCK), stanza)

    def test_the_same_source_in_both_formats_gives_one_entry(self):
        self.write("sources.list", "deb [signed-by=/k.gpg] http://a.example.org/debian bookworm main\n")
        self.write("sources.list.d/a.sources",
                   "Types: deb\nURIs: http://a.example.org/debian\nSuites: bookworm\nComponents: main\n"
                   "Signed-By: /k.gpg\n")
        self.assertEqual(len(self.stanzas()), 1)

    def test_no_binary_source_is_an_error_with_a_message(self):
        self.write("sources.list", "# nothing here\n")
        result = self.run_tool()
        self.assertEqual(result.returncode, 1)
        self.assertIn("no binary package source", result.stderr)
        self.assertEqual(result.stdout, "")

    @unittest.skipUnless(shutil.which("apt-get"), "apt-get not installed")
    def test_apt_reads_the_entries_as_source_indexes(self):
        self.write("sources.list", "deb [signed-by=/k.gpg] http://a.example.org/debian bookworm main contrib\n")
        result = self.run_tool()
        self.assertEqual(result.returncode, 0, result.stderr)
        written = self.etc / "out" / "src.sources"
        written.parent.mkdir()
        written.write_text(result.stdout)
        state = self.etc / "state"
        (state / "lists" / "partial").mkdir(parents=True)
        # Only the written file, nothing of the machine's own configuration.
        uris = subprocess.run(
            ["apt-get", "-o", f"Dir::Etc::SourceList={os.devnull}", "-o", f"Dir::Etc::SourceParts={written.parent}",
             "-o", f"Dir::State::Lists={state / 'lists'}", "-o", "Debug::NoLocking=1",
             "update", "--print-uris"], capture_output=True, text=True)
        self.assertEqual(uris.returncode, 0, uris.stderr)
        # Source indexes (not binary ones) of both components, from that archive.
        for component in ("main", "contrib"):
            self.assertIn(f"http://a.example.org/debian/dists/bookworm/{component}/source/Sources", uris.stdout)
        self.assertNotIn("binary-", uris.stdout)


if __name__ == "__main__":
    unittest.main()
