"""The system's own open and save dialogs under Wine, through the real dialog with real keys: a
program of ours shows a text-file dialog on a window of its own and prints what Execute gave
back; xdotool presses the keys and clicks on the X server; a second program reads the dialog's
controls from outside, as a screen reader would.

text_file_dialogs_test.py SHOW_TEXT_FILE_DIALOG INSPECT_DIALOGS [TEST...]
"""
import contextlib
import itertools
import json
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from wine_desktop import output_of, type_text, typeable, wait_for, windows_path

SHOW, INSPECT = sys.argv[1:3]

OWNER = "Dialog owner"
# The system's own titles, which show while Title is empty: Wine's. Windows says "Open" and
# "Save As".
SYSTEM_TITLE = {"open": "Open", "save": "Save"}
TYPES = ["All files (*.*)", "Redcode files (*.red)", "Text files (*.txt)"]
ENCODINGS = ["ANSI", "ASCII", "Unicode", "Big Endian Unicode", "UTF-8", "UTF-7"]
# The file-type list keeps the id it has had in the system's file dialogs since their first one.
TYPE_LIST_ID = 1136
# The system's classes of the two dialogs.
DIALOG_CLASS = {"open": "{DC1C5A9C-E88A-4dde-A5A1-60F82A20AEF7}",
                "save": "{C0B4E2F3-BA21-4773-8DBA-335EC946EB8B}"}
# Names beyond one code page: Polish, and Chinese with a character beyond the 16-bit range.
NAMES_IN_SCRIPTS = ["\u0141\u00f3d\u017a.red", "\u4e2d\u6587 \U0001f409.red"]
CBS_DROPDOWNLIST, BS_TYPE_MASK, BS_CHECKBOX, BS_AUTOCHECKBOX = 3, 0xF, 2, 3


def wine_output(*command):
    """What a program run under Wine printed. Read from a file, not a pipe: a program that finds
    the session's own processes gone starts them again, and they keep its output open long after
    it has ended. On a loaded machine Wine has once ended such a start with status 1 before the
    program ran, as it has winepath: it is started again before the test gives up, with what
    Wine said."""
    for _ in range(3):
        with tempfile.TemporaryFile() as printed, tempfile.TemporaryFile() as said:
            run = subprocess.run(["wine", *command], stdout=printed, stderr=said)
            if run.returncode == 0:
                printed.seek(0)
                return printed.read().decode()
            said.seek(0)
            complaint = said.read().decode(errors="replace")
        time.sleep(1)
    raise AssertionError(f"wine {command} ended with status {run.returncode}: {complaint}")


def dialogs():
    return json.loads(wine_output(INSPECT))


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True)
    time.sleep(0.4)


def click(rect):
    left, top, right, bottom = rect
    subprocess.run(["xdotool", "mousemove", str((left + right) // 2), str((top + bottom) // 2),
                    "click", "1"], check=True)
    time.sleep(0.4)


def x_geometry(window):
    info = output_of("xwininfo", "-id", window)
    return tuple(int(re.search(rf"{key}:\s+(-?\d+)", info).group(1))
                 for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


class Dialog:
    """A dialog as inspect_dialogs read it."""

    def __init__(self, seen):
        self.seen = seen
        self.title = seen["title"]

    def controls(self, kind):
        return [c for c in self.seen["controls"] if c["class"] == kind]

    def name_field(self):
        return self.controls("Edit")[0]

    def type_list(self):
        (found,) = [c for c in self.controls("ComboBox") if c["id"] == TYPE_LIST_ID]
        return found

    def encoding_label(self):
        found = [c for c in self.controls("Static") if c["text"] == "Encoding:"]
        return found[0] if found else None

    def encoding_list(self):
        """The drop-down list beside the "Encoding:" label: right of it, on its row."""
        label = self.encoding_label()
        beside = [c for c in self.controls("ComboBox") if c["id"] != TYPE_LIST_ID and label
                  and c["rect"][0] >= label["rect"][2] - 2
                  and c["rect"][1] < label["rect"][3] and c["rect"][3] > label["rect"][1]]
        return beside[0] if beside else None

    def buttons(self):
        return self.controls("Button")


class Shown:
    """One run of show_text_file_dialog: the dialog of that kind, shown `showings` times on a
    window of its own."""

    def __init__(self, kind, env=None, **settings):
        self.kind = kind
        self.title = settings.get("Title") or SYSTEM_TITLE[kind]
        self.process = subprocess.Popen(
            ["wine", SHOW, kind, json.dumps(settings)], stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, env={**os.environ, **(env or {})})
        self.lines = queue.Queue()
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        for line in self.process.stdout:
            self.lines.put(json.loads(line))

    def dialog(self):
        """The dialog once it is up, owned by the program's window."""
        def up():
            for seen in dialogs():
                if seen["title"] == self.title and seen["owner"] == OWNER and seen["controls"]:
                    return Dialog(seen)
            return None
        # The first program started in a new Wine session takes long to come up.
        found = wait_for(up, f"the {self.title} dialog", seconds=60)
        time.sleep(0.5)
        return found

    def question(self):
        """The box the dialog asks with, owned by the dialog."""
        def up():
            for seen in dialogs():
                if seen["owner"] == self.title:
                    return Dialog(seen)
            return None
        return wait_for(up, "the dialog's question", seconds=10)

    def result(self):
        try:
            return self.lines.get(timeout=30)
        except queue.Empty:
            raise AssertionError("Execute did not return") from None

    def close(self):
        """Waits until the program has ended, as it does after its last showing: its windows
        going away would otherwise take the focus from the next program's dialog."""
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()


class TextFileDialogs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.enterClassContext(typeable("".join(NAMES_IN_SCRIPTS)))

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="redcode dialogs ")
        for name in ("a.red", "b.txt"):
            self.write(name)
        self.shown = None

    def tearDown(self):
        if self.shown:
            self.shown.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def write(self, name):
        with open(os.path.join(self.scratch, name), "w") as file:
            file.write("x")

    def path(self, name):
        """The name in the scratch folder, as the system writes the path."""
        return windows_path(self.scratch).rstrip("\\") + "\\" + name

    def show(self, kind, **settings):
        """The program started anew, once the one before it has ended, also after a failure."""
        if self.shown:
            self.shown.close()
        self.shown = Shown(kind, **settings)
        return self.shown

    def set_name(self, dialog, name):
        click(dialog.name_field()["rect"])
        keys("End", "shift+Home")
        type_text(name)

    @staticmethod
    def pick_type(index):
        """From the name field, into the file-type list and down to the entry."""
        keys("Tab", "Home", *["Down"] * index)

    @staticmethod
    def pick_encoding(dialog, index):
        click(dialog.encoding_list()["rect"])
        keys("Home", *["Down"] * index, "Return")

    def test_each_opens_owned_modal_resizable_placed_and_titled_by_the_system(self):
        root = output_of("xwininfo", "-root")
        monitor = tuple(int(re.search(rf"{key}:\s+(\d+)", root).group(1))
                        for key in ("Width", "Height"))
        for kind in ("open", "save"):
            with self.subTest(kind):
                shown = self.show(kind, FileName=self.path("a.red"))
                dialog = shown.dialog()
                self.assertEqual(dialog.title, SYSTEM_TITLE[kind])
                self.assertFalse(dialog.seen["ownerEnabled"], "the window takes input meanwhile")
                self.assertTrue(dialog.seen["resizable"])
                self.assertEqual([b["text"] for b in dialog.buttons()
                                  if b["style"] & BS_TYPE_MASK in (BS_CHECKBOX, BS_AUTOCHECKBOX)],
                                 [], "a check box, as for read-only")
                # Where the X server shows it: centred across the monitor, a third of the free
                # height down.
                (window,) = output_of("xdotool", "search", "--onlyvisible", "--name",
                                      f"^{SYSTEM_TITLE[kind]}$").split()
                left, top, width, height = x_geometry(window)
                self.assertEqual((left, top), ((monitor[0] - width) // 2,
                                               (monitor[1] - height) // 3))
                keys("Escape")
                self.assertEqual(shown.result()["returned"], False)

    def test_a_title_of_its_own_replaces_the_systems(self):
        for kind in ("open", "save"):
            with self.subTest(kind):
                shown = self.show(kind, Title="Pick a warrior")
                self.assertEqual(shown.dialog().title, "Pick a warrior")
                keys("Escape")
                self.assertEqual(shown.result()["returned"], False)

    def test_confirming_takes_path_type_and_encoding_and_the_next_showing_starts_on_them(self):
        for kind in ("open", "save"):
            with self.subTest(kind):
                shown = self.show(kind, FileName=self.path("a.red"), showings=2)
                dialog = shown.dialog()
                self.assertEqual(dialog.name_field()["text"], "a.red")
                self.assertEqual(dialog.type_list()["items"], TYPES)
                self.assertEqual(dialog.type_list()["selected"], 0)
                self.assertIsNotNone(dialog.encoding_label(), "no Encoding: label")
                encodings = dialog.encoding_list()
                self.assertEqual(encodings["items"], ENCODINGS)
                self.assertEqual(encodings["selected"], 0)
                self.assertEqual(encodings["style"] & 3, CBS_DROPDOWNLIST, "the list takes typing")

                self.pick_encoding(dialog, 4)
                self.set_name(dialog, "c.red")
                self.pick_type(1)
                keys("Return")
                self.assertEqual(shown.result(), {
                    "returned": True, "FileName": self.path("c.red"), "FilterIndex": 2,
                    "EncodingIndex": 4, "focus": "field"})

                again = shown.dialog()
                self.assertEqual(again.name_field()["text"], "c.red")
                self.assertEqual(again.type_list()["selected"], 1)
                self.assertEqual(again.encoding_list()["selected"], 4)
                # Started in the file's folder: the bare name confirmed is the file there.
                keys("Return")
                self.assertEqual(shown.result()["FileName"], self.path("c.red"))

    def test_closing_without_confirming_keeps_name_and_type_and_takes_the_encoding(self):
        # From the file-type list: past the confirm button to Cancel. Wine closes the dialog on
        # Alt+F4 only from its name field.
        closings = {"Escape": ["Escape"], "Cancel": ["Tab", "Tab", "space"],
                    "the window closed": ["shift+Tab", "alt+F4"]}
        for kind, closing in (("open", "Escape"), ("save", "Escape"), ("open", "Cancel"),
                              ("save", "the window closed")):
            with self.subTest(kind=kind, closing=closing):
                shown = self.show(kind, FileName=self.path("b.txt"), FilterIndex=3,
                                  EncodingIndex=1)
                dialog = shown.dialog()
                self.assertEqual(dialog.type_list()["selected"], 2)
                self.assertEqual(dialog.encoding_list()["selected"], 1)
                self.pick_encoding(dialog, 5)
                self.set_name(dialog, "other.red")
                self.pick_type(0)
                keys(*closings[closing])
                self.assertEqual(shown.result(), {
                    "returned": False, "FileName": self.path("b.txt"), "FilterIndex": 3,
                    "EncodingIndex": 5, "focus": "field"})

    def test_the_name_is_taken_as_typed_whatever_the_file_type(self):
        # (kind, file type at the start, typed, type picked after typing, chosen)
        cases = [
            ("save", 2, "warrior", 1, "warrior"),
            ("open", 2, "warrior", 1, "warrior"),
            ("save", 2, "x.txt", 1, "x.txt"),
            ("save", 2, "x.red", 2, "x.red"),
            ("save", 3, "x.red", 0, "x.red"),
        ]
        for kind, start, typed, picked, chosen in cases:
            with self.subTest(kind=kind, typed=typed, picked=TYPES[picked]):
                shown = self.show(kind, FileName=self.path("a.red"), FilterIndex=start)
                dialog = shown.dialog()
                self.set_name(dialog, typed)
                self.pick_type(picked)
                self.assertEqual(shown.dialog().name_field()["text"], typed)
                keys("Return")
                result = shown.result()
                self.assertEqual((result["FileName"], result["FilterIndex"]),
                                 (self.path(chosen), picked + 1))

    def test_a_default_extension_is_added_to_a_name_without_one(self):
        shown = self.show("save", FileName=self.path("a.red"), FilterIndex=2, DefaultExt="red")
        self.set_name(shown.dialog(), "warrior")
        keys("Return")
        self.assertEqual(shown.result()["FileName"], self.path("warrior.red"))

    def test_open_takes_a_missing_file_and_never_asks(self):
        for typed in ("missing.red", "gone\\x.red", "a.red"):
            with self.subTest(typed=typed):
                shown = self.show("open", FileName=self.path("b.txt"))
                self.set_name(shown.dialog(), typed)
                keys("Return")
                self.assertEqual(shown.result()["FileName"], self.path(typed))
        # A name left from a folder that is gone is offered whole, so confirming keeps it.
        with self.subTest(offered="gone\\y.red"):
            shown = self.show("open", FileName=self.path("gone\\y.red"))
            self.assertEqual(shown.dialog().name_field()["text"], self.path("gone\\y.red"))
            keys("Return")
            self.assertEqual(shown.result()["FileName"], self.path("gone\\y.red"))

    def test_save_asks_before_replacing_a_file_and_stays_open_when_declined(self):
        shown = self.show("save", FileName=self.path("a.red"))
        shown.dialog()
        keys("Return")
        question = shown.question()
        self.assertEqual(sorted(b["text"].replace("&", "") for b in question.buttons()),
                         ["No", "Yes"])
        keys("n")
        dialog = shown.dialog()
        self.assertTrue(shown.lines.empty(), "the dialog closed on No")
        self.set_name(dialog, "b.txt")
        keys("Return")
        shown.question()
        keys("y")
        self.assertEqual(shown.result()["FileName"], self.path("b.txt"))

    def test_a_name_in_any_script_comes_back_as_that_name(self):
        for name in NAMES_IN_SCRIPTS:
            self.write(name)
            for kind, entry in itertools.product(("open", "save"), ("offered", "typed")):
                with self.subTest(kind=kind, entry=entry, name=name):
                    shown = self.show(kind, FileName=self.path(name if entry == "offered"
                                                               else "b.txt"))
                    dialog = shown.dialog()
                    if entry == "typed":
                        self.set_name(dialog, name)
                        dialog = shown.dialog()
                    self.assertEqual(dialog.name_field()["text"], name)
                    keys("Return")
                    if kind == "save":
                        shown.question()
                        keys("y")
                    self.assertEqual(shown.result()["FileName"], self.path(name))

    def test_a_dialog_that_cannot_be_made_returns_false_and_changes_nothing(self):
        for kind in ("open", "save"):
            with self.subTest(kind), self.dialog_class_missing(kind):
                shown = self.show(kind, FileName=self.path("a.red"), FilterIndex=2,
                                  EncodingIndex=3)
                self.assertEqual(shown.result(), {
                    "returned": False, "FileName": self.path("a.red"), "FilterIndex": 2,
                    "EncodingIndex": 3, "focus": "field"})
                self.assertEqual([d for d in dialogs() if d["owner"] == OWNER], [])

    @contextlib.contextmanager
    def dialog_class_missing(self, kind):
        """The system's dialog of that kind cannot be made while the library it comes from is
        registered under a name that is nowhere."""
        key = rf"HKLM\Software\Classes\CLSID\{DIALOG_CLASS[kind]}\InprocServer32"
        library = re.search(r"REG_SZ\s+(.+)", wine_output("reg", "query", key, "/ve")).group(1)
        wine_output("reg", "add", key, "/ve", "/d", r"C:\windows\system32\no-such.dll", "/f")
        try:
            yield
        finally:
            wine_output("reg", "add", key, "/ve", "/d", library.strip(), "/f")


if __name__ == "__main__":
    # Further arguments name the tests to run.
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
