"""The editor's window on an X server, driven as a user drives it: waiting for it, real clicks
and keys (xdotool), its panes read through the clipboard (xclip). Shared by the Debian package's
test and the Windows tests under Wine; each passes the environment that names its X server."""
import re
import subprocess
import time

CAPTION = ("Tarnwick's Redcode Editor & External Compiler (PMARSW95.EXE) "
           "(version 0.01 created on 1 april 2010)")
CLIENT_SIZE = (1291, 1037)

# Where to click, in the client area: the middle of each control, from the window's layout.
LOAD, COMPILE, SAVE = (45, 20), (133, 20), (221, 20)
MAIN_PANE, LISTING_PANE, ERROR_PANE = (500, 400), (1160, 400), (600, 970)


def output_of(*command, env=None):
    return subprocess.run(command, check=True, capture_output=True, text=True, env=env).stdout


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


def find_window(name, env=None):
    """The id of a shown window whose title is exactly the name, or None."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", re.escape(name)],
                           capture_output=True, text=True, env=env).stdout.split()
    return found[0] if found else None


def type_text(text, env=None):
    """Types the text key by key. Characters beyond ASCII go slower: at 20 ms a key Wine now and
    then lost every one of them in a name."""
    delay = 20 if text.isascii() else 80
    subprocess.run(["xdotool", "type", "--delay", str(delay), text], check=True, env=env)
    time.sleep(0.3)


class Window:
    """A window whose client area starts at `client` (screen coordinates) on the X server that
    `env` names (None: this process's own DISPLAY)."""

    def __init__(self, window, client, env=None):
        self.window, self.client, self.env = window, client, env

    def click(self, where):
        subprocess.run(["xdotool", "mousemove", str(self.client[0] + where[0]),
                        str(self.client[1] + where[1]), "click", "1"], check=True, env=self.env)
        time.sleep(0.3)

    def keys(self, *keys):
        subprocess.run(["xdotool", "key", "--delay", "50", *keys], check=True, env=self.env)
        time.sleep(0.3)

    def type(self, text):
        type_text(text, self.env)

    def copy(self, keys):
        """What the keys put on the clipboard; nothing, as an empty pane copies, is ""."""
        marker = f"nothing copied yet {time.monotonic()}"
        # xclip stays behind to serve the marker: it must not hold the test's output open.
        subprocess.run(["xclip", "-selection", "clipboard"], input=marker, text=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True,
                       env=self.env)
        self.keys(*keys)
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline:
            copied = subprocess.run(["xclip", "-o", "-selection", "clipboard"],
                                    capture_output=True, text=True, env=self.env).stdout
            if copied != marker:
                return copied
            time.sleep(0.1)
        return ""

    def copy_of_pane(self, where):
        """The pane's whole text, as Ctrl+A and Ctrl+C put it on the clipboard."""
        self.click(where)
        return self.copy(["ctrl+a", "ctrl+c"])

    def pane_showing(self, where, expected_lines, seconds=15):
        """The pane's lines once they are the expected ones, or as they stand after a while."""
        deadline = time.monotonic() + seconds
        while True:
            lines = copied_lines(self.copy_of_pane(where))
            if lines == expected_lines or time.monotonic() > deadline:
                return lines
