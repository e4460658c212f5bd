"""The Windows program under Wine on an X server of the test's own, as a user meets it: started
from a folder, driven by real keys and clicks (xdotool), its panes read through the clipboard
(xclip). Shared by the end-to-end and installer tests."""
import contextlib
import os
import re
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
# The tests take these from here too.
from desktop import (CAPTION, CLIENT_SIZE, COMPILE, ERROR_PANE, LISTING_PANE, LOAD,  # noqa: E402,F401
                     MAIN_PANE, SAVE, Window, copied_lines, find_window, output_of, pane_lines,
                     type_text, wait_for)


def windows_path(path):
    """The path by Wine's own conversion. winepath is a program under Wine itself, and it has
    once ended with status 1 and no path while the test's other Wine programs ran: it is asked
    again before the test gives up, with what it said."""
    for _ in range(3):
        run = subprocess.run(["winepath", "-w", path], capture_output=True, text=True,
                             stdin=subprocess.DEVNULL)
        if run.returncode == 0 and run.stdout.strip():
            return run.stdout.strip()
        time.sleep(1)
    raise AssertionError(f"winepath -w {path!r} ended with status {run.returncode}: "
                         f"{run.stdout!r} {run.stderr!r}")


def viewable_windows():
    tree = output_of("xwininfo", "-root", "-children")
    return {line.split()[0] for line in tree.splitlines()
            if re.match(r"\s+0x[0-9a-f]+ ", line) and "1x1+" not in line}


@contextlib.contextmanager
def typeable(text):
    """Gives each character of the text beyond ASCII a key of its own on the X server's keyboard
    while the block runs, so that xdotool types it as a plain key press. Programs under Wine read
    the keyboard when they start, so they must start inside the block: xdotool's own way, a key
    mapped for one press only, is undone before Wine looks the key up, and the character never
    arrives. Wine takes only the first few keys without a symbol of their own: keep the
    characters few."""
    keys = {int(keycode): [int(value, 16) for value in re.findall(r"0x([0-9a-f]+)", keysyms)]
            for keycode, keysyms in re.findall(r"^[ \t]+(\d+)[ \t]+(.*)$",
                                               output_of("xmodmap", "-pk"), re.MULTILINE)}
    free = [keycode for keycode, keysyms in keys.items() if not any(keysyms)]
    # Latin-1 keysyms are their characters' codes; any other character's is its code + 0x1000000.
    mapped = {keysym if keysym <= 0xFF else keysym - 0x1000000
              for keysyms in keys.values() for keysym in keysyms
              if keysym <= 0xFF or keysym >= 0x1000000}
    needed = sorted({ord(c) for c in text if ord(c) > 0x7F} - mapped)
    if len(needed) > len(free):
        raise AssertionError(f"no free keys left for {text}")
    used = list(zip(free, needed))
    try:
        for keycode, character in used:
            subprocess.run(["xmodmap", "-e", f"keycode {keycode} = U{character:04X}"], check=True)
        yield
    finally:
        for keycode, _ in used:
            subprocess.run(["xmodmap", "-e", f"keycode {keycode} ="], check=True)


class Editor(Window):
    """The program under Wine, started from its own folder as a double-click starts it, or from
    another folder (started_from) as a command prompt there starts it by its full path; run
    through `wine` (the test's own Wine prefix and user) unless another command line is given."""

    def __init__(self, folder, wine=("wine",), started_from=None):
        program = "TarnwicksRedcodeEditor.exe"
        if started_from is not None:
            program = os.path.join(folder, program)
        self.process = subprocess.Popen([*wine, program], cwd=started_from or folder,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = wait_for(lambda: find_window(CAPTION), "the main window")
        # Wine draws the frame itself here: borders of equal width and the caption on top.
        geometry = output_of("xwininfo", "-id", window)
        x, y, width, height = (int(re.search(rf"{key}:\s+(-?\d+)", geometry).group(1))
                               for key in ("Absolute upper-left X", "Absolute upper-left Y",
                                           "Width", "Height"))
        border = (width - CLIENT_SIZE[0]) // 2
        super().__init__(window, (x + border, y + height - CLIENT_SIZE[1] - border))
        time.sleep(0.5)

    def choose_file(self, button, path, dialog_title):
        """Presses Load or Save and names the file in the dialog's name field, over the name
        it offers: the system's name field under Wine takes no Ctrl+A."""
        self.click(button)
        wait_for(lambda: find_window(dialog_title), f"the {dialog_title} dialog")
        time.sleep(0.5)
        self.keys("End", "shift+Home")
        # The folder by Wine's own conversion, the name as it is, in whatever script.
        self.type(windows_path(os.path.dirname(path)).rstrip("\\") + "\\" +
                  os.path.basename(path))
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
