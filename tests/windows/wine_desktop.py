"""The Windows program under Wine on an X server of the test's own, as a user meets it: started
from a folder, driven by real keys and clicks (xdotool), its panes read through the clipboard
(xclip). Shared by the end-to-end and installer tests."""
import contextlib
import os
import re
import subprocess
import time
import zipfile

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


def type_text(text):
    """Types the text key by key; characters beyond ASCII need the keys typeable() gives them,
    and slower typing: at 20 ms a key Wine now and then lost every one of them in a name."""
    delay = 20 if text.isascii() else 80
    subprocess.run(["xdotool", "type", "--delay", str(delay), text], check=True)
    time.sleep(0.3)


class Editor:
    """The program under Wine, started from its own folder as a double-click starts it; run
    through `wine` (the test's own Wine prefix and user) unless another command line is given."""

    def __init__(self, folder, wine=("wine",)):
        self.process = subprocess.Popen([*wine, "TarnwicksRedcodeEditor.exe"], cwd=folder,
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
        type_text(text)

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
        """Presses Load or Save and names the file in the dialog's name field, over the name
        it offers: the system's name field under Wine takes no Ctrl+A."""
        self.click(button)
        wait_for(lambda: self.find_window(dialog_title), f"the {dialog_title} dialog")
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
