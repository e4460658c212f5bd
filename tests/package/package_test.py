"""The Debian package as its users meet it. Unpacked (dpkg-deb -x) into a scratch root whose
program folder the user may not write, it compiles through the driver as an unprivileged user;
with --install (CI, root on a disposable machine) it is installed with apt-get, the installed
editor is started by that user through its desktop entry's Exec line on an X server of its own,
a warrior typed and compiled, and the package removed again.

package_test.py DEB REDCODE_COMPILE [--install]
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop import (CAPTION, COMPILE, LISTING_PANE, MAIN_PANE, Window, find_window,  # noqa: E402
                     wait_for)

DEB, REDCODE_COMPILE = sys.argv[1:3]
INSTALL = "--install" in sys.argv[3:]
PACKAGE = "tarnwicks-redcode-editor"
PROGRAM_FOLDER = f"usr/lib/{PACKAGE}"
WARRIOR = "/usr/share/doc/pmars/examples/validate.red"
PMARS = shutil.which("pmars") or "/usr/games/pmars"
USER = "nobody"
USER_GROUP = subprocess.run(["id", "-gn", USER], capture_output=True, text=True).stdout.strip()

METAINFO = "usr/share/metainfo/invalid.tarnwicks_redcode_editor.TarnwicksRedcodeEditor.metainfo.xml"
INSTALLED_FILES = [
    "usr/bin/pmarsw95",
    "usr/bin/tarnwicks-redcode-editor",
    f"{PROGRAM_FOLDER}/TarnwicksRedcodeEditor",
    f"{PROGRAM_FOLDER}/redcode-cmd",
    f"usr/share/applications/{PACKAGE}.desktop",
    f"usr/share/doc/{PACKAGE}/README.md.gz",
    f"usr/share/doc/{PACKAGE}/changelog.gz",
    f"usr/share/doc/{PACKAGE}/copyright",
    *(f"usr/share/icons/hicolor/{n}x{n}/apps/{PACKAGE}.png"
      for n in (16, 22, 24, 32, 48, 64, 128, 256)),
    "usr/share/man/man1/pmarsw95.1.gz",
    f"usr/share/man/man1/{PACKAGE}.1.gz",
    METAINFO,
]


def pmars_listing(path):
    return subprocess.run([PMARS, "-r", "0", path], capture_output=True, text=True).stdout


def as_user(command, env):
    """The command line that runs command as the unprivileged user with exactly env."""
    return ["setpriv", f"--reuid={USER}", f"--regid={USER_GROUP}", "--clear-groups", "env", "-i",
            *(f"{k}={v}" for k, v in env.items()), *command]


def users_home(scratch):
    """A home of the user's own, with nothing in it yet."""
    home = os.path.join(scratch, "home")
    os.mkdir(home)
    shutil.chown(home, USER, USER_GROUP)
    return home


def package_files():
    listing = subprocess.run(["dpkg-deb", "-c", DEB], check=True, capture_output=True,
                             text=True).stdout
    return sorted(line.split()[5].removeprefix("./") for line in listing.splitlines()
                  if not line.startswith("d"))


class TheUnpackedPackage(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="redcode package ")
        os.chmod(self.scratch, 0o755)
        self.root = os.path.join(self.scratch, "root")
        subprocess.run(["dpkg-deb", "-x", DEB, self.root], check=True)

    def tearDown(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def test_it_holds_the_files_a_debian_user_expects(self):
        self.assertEqual(package_files(), sorted(INSTALLED_FILES))
        self.assertEqual(os.readlink(os.path.join(self.root, "usr/bin", PACKAGE)),
                         f"../lib/{PACKAGE}/TarnwicksRedcodeEditor")

    def test_its_metainfo_is_valid_appstream_naming_its_desktop_entry_and_icon(self):
        metainfo = os.path.join(self.root, METAINFO)
        run = subprocess.run(["appstreamcli", "validate", "--no-net", metainfo],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        with open(metainfo, encoding="utf-8") as text:
            content = text.read()
        self.assertIn(f'<launchable type="desktop-id">{PACKAGE}.desktop</launchable>', content)
        self.assertTrue(os.path.exists(os.path.join(self.root, "usr/share/applications",
                                                    f"{PACKAGE}.desktop")))
        self.assertIn(f'<icon type="stock">{PACKAGE}</icon>', content)

    def test_a_user_who_may_not_write_the_program_folder_compiles_in_a_folder_of_their_own(self):
        program = os.path.join(self.root, PROGRAM_FOLDER)
        # The driver, run from the package's program folder, uses its interpreter and adapter.
        shutil.copy(REDCODE_COMPILE, program)
        home = users_home(self.scratch)
        env = {"PATH": f"{self.root}/usr/bin:/usr/games:/usr/bin:/bin", "HOME": home}
        run = subprocess.run(as_user([os.path.join(program, "redcode-compile"), WARRIOR], env),
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        work = os.path.join(home, ".cache", PACKAGE)
        listing = run.stdout.split(f"--- listing ({work}/OutputText.red)\n", 1)[1]
        listing = listing.split(f"--- errors ({work}/ErrorText.txt)\n", 1)[0]
        self.assertEqual(listing.splitlines(), pmars_listing(WARRIOR).splitlines())
        self.assertEqual(os.stat(work).st_mode & 0o777, 0o700)
        self.assertEqual(sorted(os.listdir(work)),
                         ["Compile.bat", "Compile.lock", "ErrorText.txt", "InputText.red",
                          "OutputText.red"])
        self.assertNotIn("InputText.red", os.listdir(program))


@unittest.skipUnless(INSTALL, "installs system-wide: CI only (--install)")
class TheInstalledPackage(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="redcode installed ")
        os.chmod(self.scratch, 0o755)
        self.display = ":" + str(70 + os.getpid() % 20)
        self.xvfb = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1600x1200x24",
                                      "-nolisten", "tcp"], stderr=subprocess.DEVNULL)
        self.x = {**os.environ, "DISPLAY": self.display}
        wait_for(lambda: subprocess.run(["xdpyinfo"], env=self.x, capture_output=True)
                 .returncode == 0, "the X server")
        # The X server lets local users of this machine in, as a desktop session does its user.
        subprocess.run(["xhost", "+local:"], env=self.x, check=True, capture_output=True)
        self.editor = None

    def tearDown(self):
        if self.editor is not None and self.editor.poll() is None:
            self.editor.kill()
            self.editor.wait()
        self.xvfb.terminate()
        self.xvfb.wait()
        subprocess.run(["apt-get", "remove", "-y", "-q", PACKAGE], capture_output=True)
        shutil.rmtree(self.scratch, ignore_errors=True)

    def test_installed_started_from_its_menu_entry_it_compiles_and_leaves_nothing_on_removal(self):
        subprocess.run(["apt-get", "install", "-y", "-q", os.path.abspath(DEB)], check=True,
                       env={**os.environ, "DEBIAN_FRONTEND": "noninteractive"},
                       stdin=subprocess.DEVNULL)
        for path in INSTALLED_FILES:
            self.assertTrue(os.path.lexists("/" + path), path)

        with open(f"/usr/share/applications/{PACKAGE}.desktop") as entry:
            exec_line = re.search(r"^Exec=(.*)$", entry.read(), re.MULTILINE).group(1)
        home = users_home(self.scratch)
        runtime = os.path.join(self.scratch, "run")
        os.mkdir(runtime, 0o700)
        shutil.chown(runtime, USER, USER_GROUP)
        env = {"PATH": "/usr/local/bin:/usr/bin:/bin:/usr/games", "HOME": home,
               "DISPLAY": self.display, "XDG_RUNTIME_DIR": runtime}
        self.editor = subprocess.Popen(as_user(shlex.split(exec_line), env),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = wait_for(lambda: find_window(CAPTION, self.x), "the main window")
        # No window manager runs: the window's origin is its client area's.
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                  env=self.x, check=True, capture_output=True, text=True).stdout
        editor = Window(window, tuple(int(re.search(rf"^{k}=(\d+)", geometry, re.MULTILINE)
                                          .group(1)) for k in ("X", "Y")), self.x)
        time.sleep(0.5)

        editor.click(MAIN_PANE)
        editor.type("imp MOV 0, 1")
        editor.click(COMPILE)
        work = os.path.join(runtime, PACKAGE)
        wait_for(lambda: os.path.exists(os.path.join(work, "OutputText.red")), "the listing")
        source = os.path.join(self.scratch, "typed.red")
        with open(source, "w") as file:
            file.write(wait_for(lambda: editor.copy_of_pane(MAIN_PANE), "the typed text"))
        # The pane's lines: a break at the very end of the listing begins no further line.
        expected = re.split(r"\r\n|\n", pmars_listing(source).removesuffix("\n"))
        self.assertIn("MOV.I  $     0, $     1", "\n".join(expected))
        self.assertEqual(editor.pane_showing(LISTING_PANE, expected, seconds=10), expected)
        self.assertEqual(os.stat(work).st_mode & 0o777, 0o700)

        self.editor.terminate()
        self.editor.wait(10)
        subprocess.run(["apt-get", "remove", "-y", "-q", PACKAGE], check=True,
                       stdin=subprocess.DEVNULL)
        left = [path for path in INSTALLED_FILES if os.path.lexists("/" + path)]
        left += [folder for folder in (f"/{PROGRAM_FOLDER}", f"/usr/share/doc/{PACKAGE}")
                 if os.path.lexists(folder)]
        self.assertEqual(left, [])
        # What the user's run made stays in the user's own folders.
        self.assertEqual(sorted(os.listdir(work)),
                         ["Compile.bat", "Compile.lock", "ErrorText.txt", "InputText.red",
                          "OutputText.red"])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
