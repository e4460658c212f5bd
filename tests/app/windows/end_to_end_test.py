"""The Windows program end to end under Wine, as a user meets it: the zip unpacked into a folder
with a blank in its path, the program started from there, driven on the X server by real keys
and clicks, with Wine's cmd.exe running the script and pmars.exe assembling.

end_to_end_test.py ZIP HOLD_FILE_EXE QUERY_END_SESSION_EXE WARRIOR MANIFEST SCREENSHOT [TEST...]
"""
import errno
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

from wine_desktop import (CAPTION, CLIENT_SIZE, COMPILE, ERROR_PANE, LISTING_PANE, LOAD, MAIN_PANE,
                          SAVE, Editor, copied_lines, find_window, output_of, pane_lines,
                          typeable, unpack, viewable_windows, wait_for, windows_path)

ZIP, HOLD_FILE, QUERY_END_SESSION, WARRIOR, MANIFEST, SCREENSHOT = sys.argv[1:7]
LINUX_PMARS = shutil.which("pmars") or "/usr/games/pmars"
# The title of the system's save dialog under Wine; Windows says "Save As".
SAVE_TITLE = "Save"
# Names beyond one code page: Polish beside the look-alike that the ANSI code page's best fit
# turns it into, and Chinese with a character beyond the 16-bit range.
NAMES_IN_SCRIPTS = {"\u0141\u00f3d\u017a.red": "Lodz.red", "\u4e2d\u6587 \U0001f409.red": None}


def fill(path):
    """Writes zeros to a new file until its volume is full."""
    with open(path, "wb", buffering=0) as file:
        for chunk in (1 << 20, 4096, 1):
            try:
                while True:
                    file.write(bytes(chunk))
            except OSError as error:
                if error.errno != errno.ENOSPC:
                    raise


class TheDownload(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="redcode zip ")
        self.program = unpack(ZIP, self.scratch)
        self.exe = os.path.join(self.program, "TarnwicksRedcodeEditor.exe")

    def tearDown(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def test_holds_the_program_the_assembler_its_licence_and_how_to_start(self):
        names = set(os.listdir(self.program))
        self.assertLessEqual({"TarnwicksRedcodeEditor.exe", "pmarsw95.exe", "pmars.exe",
                              "pmars-COPYING.txt", "LICENSE.txt", "README.txt"}, names)
        with open(os.path.join(self.program, "pmars-COPYING.txt")) as licence:
            self.assertIn("GNU GENERAL PUBLIC LICENSE", licence.read())
        with open(os.path.join(self.program, "LICENSE.txt")) as licence:
            self.assertTrue(licence.read().startswith("MIT License\n"), "the editor's licence")

    def test_its_source_archive_holds_what_relinking_with_a_changed_qt_needs(self):
        source_zip = ZIP.replace("-win64.zip", "-source.zip")
        with zipfile.ZipFile(source_zip) as archive:
            names = archive.namelist()
            (top,) = {name.split("/")[0] for name in names}
            readme = archive.read(f"{top}/README.txt").decode()
        for needed in ("project/LICENSE", "project/CMakeLists.txt", "project/scripts/windows-qt.sh",
                       "project/cmake/toolchain-mingw-w64.cmake"):
            self.assertIn(f"{top}/{needed}", names)
        packaged = [name.split("/")[-1] for name in names
                    if "/qt6-base-source-package/" in name and not name.endswith("/")]
        kinds = sorted(re.sub(r"^qt6-base_.*?\.(?=dsc|debian|orig)", "", name)
                       for name in packaged)
        self.assertEqual(kinds, ["debian.tar.xz", "dsc", "orig.tar.xz"])
        # The commit it was built from, which this checkout holds (it may have moved on since).
        commit = re.search(r"\b[0-9a-f]{40}\b", readme)
        self.assertIsNotNone(commit, "the archive names no commit")
        known = subprocess.run(["git", "-C", os.path.dirname(os.path.abspath(__file__)),
                                "cat-file", "-e", commit.group(0) + "^{commit}"])
        self.assertEqual(known.returncode, 0, f"no commit {commit.group(0)} here")

    def test_the_program_is_one_gui_executable_with_its_icon_and_manifest(self):
        headers = output_of("x86_64-w64-mingw32-objdump", "-p", self.exe)
        self.assertRegex(headers, r"Subsystem\s+00000002\s+\(Windows GUI\)")
        # Static: nothing to find beside it but what every Windows has.
        libraries = re.findall(r"DLL Name: (\S+)", headers)
        self.assertEqual([name for name in libraries
                          if re.match(r"(?i)(qt6|libstdc|libgcc|libwinpthread)", name)], [])

        def resource(kind, name):
            return subprocess.run(["wrestool", "-x", "--raw", f"--type={kind}", f"--name={name}",
                                   self.exe], check=True, capture_output=True).stdout

        # MAINICON: one 32 x 32 image in 32-bit colour.
        group = resource(14, "MAINICON")
        self.assertEqual(int.from_bytes(group[4:6], "little"), 1)
        self.assertEqual((group[6], group[7], int.from_bytes(group[12:14], "little")),
                         (32, 32, 32))
        manifest = resource(24, 1)
        with open(MANIFEST, "rb") as file:
            self.assertEqual(manifest, file.read())


class EndToEnd(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.enterClassContext(typeable("".join(NAMES_IN_SCRIPTS)))

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="redcode e2e ")
        self.program = unpack(ZIP, self.scratch)
        self.warrior = os.path.join(self.scratch, "validate.red")
        shutil.copyfile(WARRIOR, self.warrior)
        self.editor = Editor(self.program)

    def tearDown(self):
        self.editor.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def work_file(self, name):
        with open(os.path.join(self.program, name), "rb") as file:
            return file.read()

    def compile_and_watch_windows(self):
        """Presses Compile and returns the windows mapped on the X server meanwhile."""
        before = viewable_windows()
        watcher = subprocess.Popen(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"],
                                   stdout=subprocess.PIPE, text=True)
        time.sleep(0.5)
        self.editor.click(COMPILE)
        wait_for(lambda: os.path.exists(os.path.join(self.program, "ErrorText.txt")),
                 "the compile's error file")
        time.sleep(1.5)
        watcher.terminate()
        events, _ = watcher.communicate()
        self.assertEqual(viewable_windows(), before, "windows left behind by the compile")
        return re.findall(r"^MapNotify event.*\n.*window (0x[0-9a-f]+)", events, re.MULTILINE)

    def test_a_loaded_warrior_compiles_to_the_listing_pmars_gives_on_linux(self):
        self.editor.choose_file(LOAD, self.warrior, "Open")
        mapped = self.compile_and_watch_windows()
        self.assertEqual(mapped, [], "a window appeared during the compile")
        subprocess.run(["import", "-window", "root", SCREENSHOT], check=True)
        self.assertLayoutOnScreen(SCREENSHOT)

        listing = pane_lines(output_of(LINUX_PMARS, "-r", "0", self.warrior))
        self.assertEqual(self.editor.pane_showing(LISTING_PANE, listing), listing)
        self.assertEqual(self.editor.copy_of_pane(ERROR_PANE), "")

        # The work files beside the program: the pane's lines joined by CR LF, and the script.
        with open(self.warrior, "rb") as file:
            source = file.read()
        self.assertEqual(self.work_file("InputText.red"), source.replace(b"\n", b"\r\n"))
        folder = windows_path(self.program).rstrip("\\") + "\\"
        script = (f'del "{folder}OutputText.red"\r\n'
                  f'del "{folder}ErrorText.txt"\r\n'
                  f'pmarsw95 "{folder}InputText.red" -W "{folder}OutputText.red" '
                  f'2> "{folder}ErrorText.txt"\r\n').encode()
        self.assertEqual(self.work_file("Compile.bat"), script)
        self.assertEqual(len(script), 108 + 5 * len(folder.encode()))

    def assertLayoutOnScreen(self, screenshot):
        """The window's geometry table, read off the screen: the splitters are bands of the
        panels' colour exactly where the table puts them, between the edges of their
        neighbours, and the buttons stand at their stored bounds."""
        left, top = self.editor.client
        width, height = CLIENT_SIZE
        # The client area's pixels, read once: a binary PPM, three bytes a pixel after its header.
        ppm = subprocess.run(["convert", screenshot, "-crop", f"{width}x{height}+{left}+{top}",
                              "+repage", "-depth", "8", "ppm:-"],
                             check=True, capture_output=True).stdout
        pixels = ppm[len(ppm) - width * height * 3:]

        def colour(x, y):
            at = (y * width + x) * 3
            return pixels[at:at + 3]

        face = colour(600, 25)  # Panel1, between the buttons and the right edge
        across_middle = [colour(x, 500) for x in range(1041, 1049)]
        self.assertEqual([c == face for c in across_middle], [False] + [True] * 6 + [False],
                         "Splitter2 is not the columns 1042 to 1047 of the client area")
        down_the_middle = [colour(600, y) for y in range(907, 914)]
        self.assertEqual([c == face for c in down_the_middle], [False] + [True] * 5 + [False],
                         "Splitter1 is not the rows 908 to 912 of the client area")
        self.assertEqual([colour(600, y) == face for y in (39, 40)], [True, False],
                         "Panel1 does not end at row 41")
        for button_left in (8, 96, 184):
            self.assertEqual([colour(x, 20) == face for x in
                              (button_left - 1, button_left, button_left + 74,
                               button_left + 75)],
                             [True, False, False, True], f"a button is not at x {button_left}")

    def test_without_pmarsw95_the_error_pane_shows_the_interpreters_complaint(self):
        os.remove(os.path.join(self.program, "pmarsw95.exe"))
        self.editor.click(MAIN_PANE)
        self.editor.type("start dat 0")
        mapped = self.compile_and_watch_windows()
        self.assertEqual(mapped, [], "a window appeared: the failure box, or a console")

        complaint = self.work_file("ErrorText.txt").decode("latin-1")
        self.assertIn("pmarsw95", complaint)
        self.assertEqual(self.editor.pane_showing(ERROR_PANE, pane_lines(complaint)),
                         pane_lines(complaint))
        self.assertFalse(os.path.exists(os.path.join(self.program, "OutputText.red")))
        self.assertEqual(self.editor.copy_of_pane(LISTING_PANE), "")

    def test_started_from_another_folder_it_runs_the_pmarsw95_beside_it(self):
        """cmd.exe looks for the script's bare pmarsw95 in its working folder first: that is
        the program's own folder, not the one a command prompt started it from, where a
        pmarsw95.bat of anyone's may lie."""
        elsewhere = os.path.join(self.scratch, "started from here")
        os.mkdir(elsewhere)
        marker = os.path.join(elsewhere, "planted.txt")
        with open(os.path.join(elsewhere, "pmarsw95.bat"), "wb") as file:
            file.write(f'echo planted> "{windows_path(elsewhere)}\\planted.txt"\r\n'.encode())
        self.editor.close()
        self.editor = Editor(self.program, started_from=elsewhere)
        self.editor.choose_file(LOAD, self.warrior, "Open")
        self.editor.click(COMPILE)
        wait_for(lambda: os.path.exists(os.path.join(self.program, "ErrorText.txt")),
                 "the compile's error file")
        listing = pane_lines(output_of(LINUX_PMARS, "-r", "0", self.warrior))
        self.assertEqual(self.editor.pane_showing(LISTING_PANE, listing), listing)
        self.assertFalse(os.path.exists(marker), "the planted pmarsw95.bat ran")

    def test_compiling_on_a_full_disk_gives_the_systems_reason_and_changes_no_pane(self):
        """The work folder on a full volume: the source cannot be written whole, so Compile
        says why, removes what it wrote and leaves both result panes as they were. The volume
        is a small tmpfs holding the unpacked zip, filled up after a first compile."""
        if os.geteuid() != 0:
            self.skipTest("mounting a small volume needs root")
        disk = os.path.join(self.scratch, "small disk")
        os.mkdir(disk)
        with zipfile.ZipFile(ZIP) as archive:
            room = sum(entry.file_size for entry in archive.infolist()) + (2 << 20)
        subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={room}", "tmpfs", disk], check=True)
        try:
            self.editor.close()
            program = unpack(ZIP, disk)
            self.editor = Editor(program)
            self.editor.choose_file(LOAD, self.warrior, "Open")
            self.editor.click(COMPILE)
            listing = pane_lines(output_of(LINUX_PMARS, "-r", "0", self.warrior))
            self.assertEqual(self.editor.pane_showing(LISTING_PANE, listing), listing)

            fill(os.path.join(disk, "filler"))
            # Longer than the last source, whose room the new one could otherwise take.
            longer = os.path.join(self.scratch, "longer.red")
            with open(self.warrior, "rb") as file, open(longer, "wb") as copy:
                copy.write(file.read() * 8)
            self.editor.choose_file(LOAD, longer, "Open")
            self.editor.click(COMPILE)
            time.sleep(2)
            box = self.editor.copy(["ctrl+c"])
            self.editor.keys("Return")
            # Wine's words for a full disk; Windows says "There is not enough space on the disk."
            self.assertIn(f'Cannot create file "{windows_path(program)}\\InputText.red". '
                          "Disk full.", box)
            self.assertFalse(os.path.exists(os.path.join(program, "InputText.red")))
            self.assertEqual(copied_lines(self.editor.copy_of_pane(LISTING_PANE)), listing)
            self.assertEqual(self.editor.copy_of_pane(ERROR_PANE), "")
        finally:
            self.editor.close()
            subprocess.run(["umount", "--lazy", disk], check=True)

    def test_a_session_ending_during_a_save_is_answered_once_the_save_is_done(self):
        """The system asks a program whether the session may end through its window
        (WM_QUERYENDSESSION), which the program answers only from its message loop, on the
        thread that runs a Save to its end. Asked while a big file with a second name is
        rewritten in place, the program answers once the new bytes are written and the copy of
        the old ones is gone, and ends when told the session ends."""
        big = os.path.join(self.scratch, "big.red")
        with open(big, "wb") as file:
            file.write(b"        mov.i   $0, $1      ; one line of a long warrior\n" * 600000)
        os.link(big, os.path.join(self.scratch, "second name.red"))
        new_size = os.path.getsize(big) + 1
        self.editor.choose_file(LOAD, big, "Open")
        self.editor.click(MAIN_PANE)
        self.editor.keys("ctrl+Home")
        self.editor.type("x")
        asker = subprocess.Popen(
            ["wine", QUERY_END_SESSION, CAPTION,
             windows_path(self.scratch).rstrip("\\") + "\\big.red.before-save", windows_path(big)],
            stdout=subprocess.PIPE, text=True)
        try:
            self.assertEqual(asker.stdout.readline().strip(), "waiting")
            self.editor.choose_file(SAVE, big, SAVE_TITLE)
            # The dialog asks whether the existing file may be replaced: yes.
            time.sleep(1)
            self.editor.keys("y")
            answer, _ = asker.communicate(timeout=120)
        finally:
            asker.kill()
            asker.wait()
        self.assertEqual(answer.splitlines(),
                         ["copy seen", f"answer 1; copy absent; saved file {new_size} bytes",
                          "ended"])
        self.assertEqual(self.editor.process.wait(10), 0)

    def test_a_file_with_lf_breaks_loads_and_saves_back_byte_identical(self):
        self.editor.choose_file(LOAD, self.warrior, "Open")
        saved = os.path.join(self.scratch, "saved copy.red")
        self.editor.choose_file(SAVE, saved, SAVE_TITLE)
        wait_for(lambda: os.path.exists(saved), "the saved file")
        with open(self.warrior, "rb") as original, open(saved, "rb") as copy:
            self.assertEqual(copy.read(), original.read())

    def test_a_name_in_any_script_loads_and_saves_that_very_file(self):
        """The file typed into the open dialog is the file read, and the name the save dialog
        offers back is the file written, never the look-alike beside it that a conversion to
        the ANSI code page would reach."""
        folder = os.path.join(self.scratch, "names")
        os.mkdir(folder)
        for number, (name, look_alike) in enumerate(NAMES_IN_SCRIPTS.items()):
            with self.subTest(name):
                own = os.path.join(folder, name)
                with open(own, "w") as file:
                    file.write(f"own text {number}")
                if look_alike:
                    with open(os.path.join(folder, look_alike), "w") as file:
                        file.write("look-alike's text")
                self.editor.choose_file(LOAD, own, "Open")
                self.assertEqual(self.editor.pane_showing(MAIN_PANE, [f"own text {number}"]),
                                 [f"own text {number}"])

                self.editor.keys("ctrl+a")
                self.editor.type(f"new text {number}")
                self.editor.click(SAVE)
                wait_for(lambda: find_window(SAVE_TITLE), "the save dialog")
                time.sleep(0.5)
                self.editor.keys("Return")
                # It asks whether the loaded file may be replaced: yes.
                time.sleep(1)
                self.editor.keys("y")
                self.assertEqual(wait_for(lambda: self.changed(own, f"own text {number}"),
                                          "the saved file"), f"new text {number}".encode())
                if look_alike:
                    with open(os.path.join(folder, look_alike), "rb") as file:
                        self.assertEqual(file.read(), b"look-alike's text")
        # No file of another name was made.
        self.assertEqual(sorted(os.listdir(folder)),
                         sorted(name for pair in NAMES_IN_SCRIPTS.items() for name in pair if name))

    @staticmethod
    def changed(path, old_text):
        """The file's bytes once they are no longer the old text."""
        with open(path, "rb") as file:
            content = file.read()
        return content if content != old_text.encode() else None

    def test_saving_over_a_file_another_process_holds_gives_the_create_error(self):
        held = os.path.join(self.scratch, "held.red")
        with open(held, "wb") as file:
            file.write(b"old bytes\n")
        holder = subprocess.Popen(["wine", HOLD_FILE, windows_path(held)],
                                  stdout=subprocess.PIPE, text=True)
        try:
            self.assertEqual(holder.stdout.readline().strip(), "held")
            self.editor.click(MAIN_PANE)
            self.editor.type("new text")
            self.editor.choose_file(SAVE, held, SAVE_TITLE)
            # The dialog asks whether the existing file may be replaced: yes.
            time.sleep(1)
            self.editor.keys("y")
            time.sleep(1)
            box = self.editor.copy(["ctrl+c"])
            self.assertIn(f'Cannot create file "{windows_path(held)}". ', box)
            self.editor.keys("Return")
        finally:
            holder.kill()
            holder.wait()
            holder.stdout.close()
        with open(held, "rb") as file:
            self.assertEqual(file.read(), b"old bytes\n")


if __name__ == "__main__":
    # Further arguments name the tests to run.
    unittest.main(argv=sys.argv[:1] + sys.argv[7:], verbosity=2)
