"""The Windows program end to end under Wine, as a user meets it: the zip unpacked into a folder
with a blank in its path, the program started from there, driven on the X server by real keys
and clicks, with Wine's cmd.exe running the script and pmars.exe assembling.

end_to_end_test.py ZIP HOLD_FILE_EXE WARRIOR MANIFEST SCREENSHOT [TEST...]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

ZIP, HOLD_FILE, WARRIOR, MANIFEST, SCREENSHOT = sys.argv[1:6]
LINUX_PMARS = shutil.which("pmars") or "/usr/games/pmars"
CAPTION = ("Tarnwick's Redcode Editor & External Compiler (PMARSW95.EXE) "
           "(version 0.01 created on 1 april 2010)")
CLIENT_SIZE = (1291, 1037)

# Where to click, in the client area: the middle of each control, from the window's layout.
LOAD, COMPILE, SAVE = (45, 20), (133, 20), (221, 20)
MAIN_PANE, LISTING_PANE, ERROR_PANE = (500, 400), (1160, 400), (600, 970)


def output_of(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def windows_path(path):
    return output_of("winepath", "-w", path).strip()


def wait_for(condition, what, seconds=20.0):
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"gave up waiting for {what}")
        time.sleep(0.1)


def pane_lines(text):
    """The lines a pane shows for a text: CR LF, CR and LF each end a line, a break at the very
    end begins no further line, and the first NUL ends the text."""
    text = text.split("\0", 1)[0]
    lines = re.split(r"\r\n|\r|\n", text)
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def copied_lines(text):
    """The lines of a pane's copied text: joined by line breaks, none after the last line."""
    return re.split(r"\r\n|\n", text) if text else []


def viewable_windows():
    tree = output_of("xwininfo", "-root", "-children")
    return {line.split()[0] for line in tree.splitlines()
            if re.match(r"\s+0x[0-9a-f]+ ", line) and "1x1+" not in line}


class Editor:
    """The program under Wine, started from its own folder as a double-click starts it."""

    def __init__(self, folder):
        self.process = subprocess.Popen(["wine", "TarnwicksRedcodeEditor.exe"], cwd=folder,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = wait_for(lambda: self.find_window(CAPTION), "the main window")
        # Wine draws the frame itself here: borders of equal width and the caption on top.
        geometry = output_of("xwininfo", "-id", self.window)
        x, y, width, height = (int(re.search(rf"{key}:\s+(-?\d+)", geometry).group(1))
                               for key in ("Absolute upper-left X", "Absolute upper-left Y",
                                           "Width", "Height"))
        border = (width - CLIENT_SIZE[0]) // 2
        self.client = (x + border, y + height - CLIENT_SIZE[1] - border)
        time.sleep(0.5)

    @staticmethod
    def find_window(name):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", re.escape(name)],
                               capture_output=True, text=True).stdout.split()
        return found[0] if found else None

    def click(self, where):
        subprocess.run(["xdotool", "mousemove", str(self.client[0] + where[0]),
                        str(self.client[1] + where[1]), "click", "1"], check=True)
        time.sleep(0.3)

    @staticmethod
    def keys(*keys):
        subprocess.run(["xdotool", "key", "--delay", "50", *keys], check=True)
        time.sleep(0.3)

    @staticmethod
    def type(text):
        subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)
        time.sleep(0.3)

    def copy_of_pane(self, where):
        """The pane's whole text, as Ctrl+A and Ctrl+C put it on the clipboard."""
        self.click(where)
        return self.copy(["ctrl+a", "ctrl+c"])

    def copy(self, keys):
        """What the keys put on the clipboard; nothing, as an empty pane copies, is ""."""
        marker = f"nothing copied yet {time.monotonic()}"
        # xclip stays behind to serve the marker: it must not hold the test's output open.
        subprocess.run(["xclip", "-selection", "clipboard"], input=marker, text=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        self.keys(*keys)
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline:
            copied = subprocess.run(["xclip", "-o", "-selection", "clipboard"],
                                    capture_output=True, text=True).stdout
            if copied != marker:
                return copied
            time.sleep(0.1)
        return ""

    def pane_showing(self, where, expected_lines):
        """The pane's lines once they are the expected ones, or as they stand after a while."""
        deadline = time.monotonic() + 15
        while True:
            lines = copied_lines(self.copy_of_pane(where))
            if lines == expected_lines or time.monotonic() > deadline:
                return lines

    def choose_file(self, button, path, dialog_title):
        """Presses Load or Save and names the file in the dialog's name field."""
        self.click(button)
        wait_for(lambda: self.find_window(dialog_title), f"the {dialog_title} dialog")
        time.sleep(0.5)
        self.keys("ctrl+a")
        self.type(windows_path(path))
        self.keys("Return")

    def close(self):
        if self.process.poll() is None:
            subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=False)
            self.keys("alt+F4")
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def unpack(zip_path, folder):
    """Unpacks the zip as a user would and gives its one top folder."""
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(folder)
    (top,) = os.listdir(folder)
    program = os.path.join(folder, top)
    for name in ("TarnwicksRedcodeEditor.exe", "pmarsw95.exe", "pmars.exe"):
        os.chmod(os.path.join(program, name), 0o755)
    return program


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

    def test_a_file_with_lf_breaks_loads_and_saves_back_byte_identical(self):
        self.editor.choose_file(LOAD, self.warrior, "Open")
        saved = os.path.join(self.scratch, "saved copy.red")
        self.editor.choose_file(SAVE, saved, "Save As")
        wait_for(lambda: os.path.exists(saved), "the saved file")
        with open(self.warrior, "rb") as original, open(saved, "rb") as copy:
            self.assertEqual(copy.read(), original.read())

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
            self.editor.choose_file(SAVE, held, "Save As")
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
    unittest.main(argv=sys.argv[:1] + sys.argv[6:], verbosity=2)
