"""What a screen reader on Windows reads of the program through UI Automation, asked under Wine
by a client in a process of its own, as a screen reader asks.

Wine 8's client reaches only the window's own element of a Qt window: stepping to its children
waits for ever on Qt's providers, which ask to be called on the window's thread, and the text
and value patterns are not there. What it reaches comes from Qt's bridge in the program itself.

automation_test.py ZIP INSPECT_AUTOMATION_EXE
"""
import json
import shutil
import subprocess
import sys
import tempfile
import unittest

from wine_desktop import CAPTION, MAIN_PANE, Editor, unpack

ZIP, INSPECT_AUTOMATION = sys.argv[1:3]
WINDOW_CONTROL = 50032


class AScreenReader(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="redcode automation ")
        self.editor = Editor(unpack(ZIP, self.scratch))

    def tearDown(self):
        self.editor.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def test_reads_the_window_from_the_programs_own_bridge(self):
        self.editor.click(MAIN_PANE)
        self.editor.type("mov 0, 1")
        read = subprocess.run(["wine", INSPECT_AUTOMATION, CAPTION], capture_output=True,
                              text=True, timeout=60)
        self.assertEqual(read.returncode, 0, read.stderr)
        (window,) = json.loads(read.stdout)
        self.assertEqual(window["controlType"], WINDOW_CONTROL)
        self.assertEqual(window["name"], CAPTION)
        # The class is the window's own, which only the program's bridge knows: the system's
        # stand-in for a window that gives nothing would not name it.
        self.assertEqual(window["className"], "TFormMain")
        self.assertTrue(window["focusable"])
        self.assertTrue(window["focused"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
