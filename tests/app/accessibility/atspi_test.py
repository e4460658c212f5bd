"""What a screen reader gets of the window on Linux, through the real bridge: the program runs on
an X server of the test's own with a session bus and the accessibility bus, is typed into and
clicked with real X input (xdotool), and is read back through AT-SPI (pyatspi), events included.

atspi_test.py PROGRAM TOOLS_FOLDER   (run by Debian's own python3, which has pyatspi)
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

PROGRAM, TOOLS = (os.path.abspath(path) for path in sys.argv[1:3])

# The session bus is the test's own: started around the test by dbus-run-session.
if os.environ.get("REDCODE_ATSPI_SESSION") != "1":
    os.environ["REDCODE_ATSPI_SESSION"] = "1"
    os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable, *sys.argv])

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from desktop import CAPTION as WINDOW_CAPTION  # noqa: E402
from desktop import COMPILE, LOAD, MAIN_PANE, Window, find_window, wait_for  # noqa: E402

import pyatspi  # noqa: E402
from gi.repository import GLib  # noqa: E402

# pyatspi's own calls into the library it wraps are deprecated there; nothing to act on here.
warnings.filterwarnings("ignore", category=DeprecationWarning, module="pyatspi")

CAPTION = "Tarnwick's Redcode Editor & External Compiler (PMARSW95.EXE)"
PMARS = shutil.which("pmars") or "/usr/games/pmars"


def pump(seconds=0.3):
    """Lets the bus deliver what is waiting, events included."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def descendants(accessible):
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


class Events:
    """The text events of the panes, as a screen reader receives them."""

    TYPES = ("object:text-changed:insert", "object:text-changed:delete",
             "object:text-caret-moved", "object:text-selection-changed",
             "object:property-change:accessible-name")

    def __init__(self):
        self.seen = []
        pyatspi.Registry.registerEventListener(self.heard, *self.TYPES)

    def heard(self, event):
        self.seen.append((event.type, event.source.name, event.detail1, event.detail2,
                          event.any_data if isinstance(event.any_data, str) else None))

    def take(self, seconds=0.5):
        pump(seconds)
        seen, self.seen = self.seen, []
        return seen

    def close(self):
        pyatspi.Registry.deregisterEventListener(self.heard, *self.TYPES)


class TheWindowThroughTheBridge(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.started = []
        try:
            cls.start()
        except BaseException:
            cls.stop()
            raise

    @classmethod
    def start(cls):
        cls.scratch = tempfile.mkdtemp(prefix="redcode atspi ")
        # The server picks a free display and names it once it is ready.
        readable, writable = os.pipe()
        cls.started.append(subprocess.Popen(["Xvfb", "-displayfd", str(writable), "-screen", "0",
                                             "1600x1200x24", "-nolisten", "tcp"],
                                            pass_fds=(writable,), stderr=subprocess.DEVNULL))
        os.close(writable)
        with os.fdopen(readable) as named:
            os.environ["DISPLAY"] = ":" + named.readline().strip()
        wait_for(lambda: subprocess.run(["xdpyinfo"], capture_output=True).returncode == 0,
                 "the X server")
        cls.started.append(subprocess.Popen(
            ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(0.5)
        # The bridge lives in the X11 platform: never offscreen, whatever the test run sets.
        env = {**os.environ, "QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
               "PATH": TOOLS + os.pathsep + os.environ["PATH"], "XDG_RUNTIME_DIR": cls.scratch}
        cls.started.append(subprocess.Popen([PROGRAM], env=env, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL))
        # A sanitizer build beside other tests has taken over 20 seconds to show it.
        window = wait_for(lambda: find_window(CAPTION + " (version 0.01 created on 1 april 2010)"),
                          "the main window", 90)
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                  check=True, capture_output=True, text=True).stdout
        cls.window = Window(window, tuple(int(re.search(rf"^{k}=(\d+)", geometry, re.MULTILINE)
                                              .group(1)) for k in ("X", "Y")))
        cls.application = wait_for(lambda: next(
            (app for app in pyatspi.Registry.getDesktop(0) if app and app.name == CAPTION), None),
            "the program on the accessibility bus", 90)
        cls.events = Events()

    @classmethod
    def tearDownClass(cls):
        cls.events.close()
        cls.stop()

    @classmethod
    def stop(cls):
        # The program first, then the buses and the X server it used.
        for process in reversed(cls.started):
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        shutil.rmtree(getattr(cls, "scratch", ""), ignore_errors=True)

    def pane(self, name):
        return next(a for a in descendants(self.application)
                    if a.getRole() == pyatspi.ROLE_TEXT and a.name == name)

    def labels(self):
        return [a.name for a in descendants(self.application)
                if a.getRole() == pyatspi.ROLE_LABEL and a.name]

    def setUp(self):
        # Each test starts from an empty source pane with the caret in it.
        self.window.click(MAIN_PANE)
        self.window.keys("ctrl+a", "Delete", "ctrl+Home")
        self.events.take()

    def test_1_the_panes_are_named_editable_multi_line_texts(self):
        # In a window a reader lists by its caption.
        (window,) = [self.application.getChildAtIndex(i)
                     for i in range(self.application.childCount)]
        self.assertEqual((window.getRole(), window.name), (pyatspi.ROLE_FRAME, WINDOW_CAPTION))
        for name in ("Source", "Listing", "Messages"):
            pane = self.pane(name)
            states = pane.getState()
            for state in (pyatspi.STATE_EDITABLE, pyatspi.STATE_MULTI_LINE,
                          pyatspi.STATE_FOCUSABLE):
                self.assertTrue(states.contains(state), (name, state))
        self.assertTrue(self.pane("Source").getState().contains(pyatspi.STATE_FOCUSED))
        # The splitters: separators whose value is where they stand, the bottom one at the
        # top of the message pane's row and the right one at the left of the listing.
        splitters = [a for a in descendants(self.application)
                     if a.getRole() == pyatspi.ROLE_SEPARATOR]
        self.assertEqual(sorted(a.queryValue().currentValue for a in splitters), [908, 1042])

    def test_2_typing_is_read_back_and_heard_as_it_happens(self):
        self.window.type("imp MOV 0, 1")
        self.window.keys("Return")
        self.window.type("dat")
        source = self.pane("Source")
        self.assertEqual(text_of(source), "imp MOV 0, 1\r\ndat")
        self.assertEqual(source.queryText().caretOffset, 17)
        heard = self.events.take()
        inserted = "".join(data for kind, name, _, _, data in heard
                           if kind == "object:text-changed:insert" and name == "Source")
        self.assertEqual(inserted, "imp MOV 0, 1\r\ndat")
        self.assertIn(17, [offset for kind, name, offset, _, _ in heard
                           if kind == "object:text-caret-moved" and name == "Source"])
        # The readout speaks the caret's place as the status bar shows it, and says so as the
        # caret moves.
        self.assertEqual(self.labels()[-3:], ["Y: 2", "X: 4", "Offset: 18"])
        renamed = [name for kind, name, *_ in heard
                   if kind == "object:property-change:accessible-name"]
        self.assertIn("Offset: 18", renamed)

        # A selection, and the line's words and the line itself at the caret.
        self.window.keys("shift+Home")
        text = source.queryText()
        self.assertEqual(text.getNSelections(), 1)
        self.assertEqual(text.getSelection(0), (14, 17))
        self.assertIn("object:text-selection-changed", [k for k, *_ in self.events.take()])
        self.assertEqual(text.getTextAtOffset(5, pyatspi.TEXT_BOUNDARY_LINE_START)[0],
                         "imp MOV 0, 1\r\n")
        self.assertEqual(text.getTextAtOffset(5, pyatspi.TEXT_BOUNDARY_WORD_START)[0], "MOV")

        # Undo takes the last typing back, and the reader hears that text go.
        before = text_of(source)
        self.window.keys("ctrl+z")
        after = text_of(source)
        self.assertTrue(len(after) < len(before) and before.startswith(after))
        removed = [d for k, n, _, _, d in self.events.take()
                   if k == "object:text-changed:delete" and n == "Source"]
        self.assertEqual("".join(removed), before[len(after):])

    def test_3_load_and_compile_each_arrive_as_one_change(self):
        warrior = os.path.join(self.scratch, "imp.red")
        with open(warrior, "wb") as file:
            file.write(b";name Imp \xe9\n" + b"".join(b";line %d\n" % n for n in range(200)) +
                       b"imp mov 0, 1\n")
        self.window.click(LOAD)
        wait_for(lambda: any(a.getRole() == pyatspi.ROLE_DIALOG
                             for a in descendants(self.application)), "the Load dialog")
        time.sleep(0.5)
        self.window.type(warrior)
        self.window.keys("Return")
        source = self.pane("Source")
        wait_for(lambda: text_of(source).startswith(";name"), "the loaded text")
        # Bytes beyond ASCII reach the reader as the characters the pane shows.
        self.assertTrue(text_of(source).startswith(";name Imp \u00e9\r\n;line 0\r\n"))
        inserts = [e for e in self.events.take(1.0)
                   if e[0] == "object:text-changed:insert" and e[1] == "Source"]
        self.assertEqual(len(inserts), 1)
        self.assertEqual(inserts[0][4], text_of(source))

        self.window.click(COMPILE)
        listing = self.pane("Listing")
        wait_for(lambda: text_of(listing), "the listing", 30)
        expected = subprocess.run([PMARS, "-r", "0", warrior], capture_output=True,
                                  text=True, encoding="latin-1").stdout
        # The pane's lines, joined by CR LF: a break at the very end begins no further line.
        self.assertEqual(text_of(listing), "\r\n".join(expected.removesuffix("\n").split("\n")))
        inserts = [e for e in self.events.take(1.0)
                   if e[0] == "object:text-changed:insert" and e[1] == "Listing"]
        self.assertEqual(len(inserts), 1)

    def test_4_edits_through_the_bridge_land_as_typing_would(self):
        self.window.type("mov 0, 1")
        source = self.pane("Source")
        editable = source.queryEditableText()
        editable.insertText(0, "imp ", 4)
        self.assertEqual(text_of(source), "imp mov 0, 1")
        editable.deleteText(4, 8)
        self.assertEqual(text_of(source), "imp 0, 1")
        editable.insertText(4, "MOV\u20ac ", 5)  # the euro sign is byte 0x80 in the pane
        self.assertEqual(text_of(source), "imp MOV\u20ac 0, 1")
        heard = self.events.take()
        self.assertIn(("object:text-changed:insert", "Source", 0, 4, "imp "), heard)
        self.assertIn(("object:text-changed:delete", "Source", 4, 4, "mov "), heard)
        # Each edit is one undo step.
        self.window.click(MAIN_PANE)
        self.window.keys("ctrl+z")
        self.assertEqual(text_of(source), "imp 0, 1")
        self.window.keys("ctrl+z")
        self.assertEqual(text_of(source), "imp mov 0, 1")
        # The caret and the selection set through the bridge are the pane's.
        text = source.queryText()
        text.setCaretOffset(3)
        self.assertEqual(text.caretOffset, 3)
        text.setSelection(0, 4, 7)
        self.assertEqual(text.getSelection(0), (4, 7))
        self.window.keys("ctrl+c")
        self.assertEqual(subprocess.run(["xclip", "-o", "-selection", "clipboard"],
                                        capture_output=True, text=True).stdout, "mov")


if __name__ == "__main__":
    # warnings=False keeps unittest from turning every warning back on.
    unittest.main(argv=[sys.argv[0]], verbosity=2, warnings=False)
