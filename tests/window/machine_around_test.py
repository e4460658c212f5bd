"""What the machine does around the editor, tried on the real program on an X server of its own:
a pmarsw95 lying in the folder it was started from, a kill during a compile, and the ending
signals and kill -9 in the middle of a Save."""
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop import (CAPTION, COMPILE, LISTING_PANE, LOAD, MAIN_PANE, SAVE, Window,  # noqa: E402
                     copied_lines, find_window, output_of, pane_lines, wait_for)

PROGRAM, TOOLS = sys.argv[1], sys.argv[2]
del sys.argv[1:3]

# Large enough that a Save takes a while to write, so that a signal can land in the middle.
OLD_TEXT = b"".join(b"imp mov 0, 1 ; line %08d\n" % n for n in range(500_000))
NEW_TEXT = b"Z" + OLD_TEXT

# How long a step may take at the most: loading and saving that text in a sanitizer build on a
# busy machine takes a good while.
SLOW = 180


def runs(pid):
    """Whether the process is there and has not ended (a zombie has)."""
    try:
        with open(f"/proc/{pid}/stat") as status:
            line = status.read()
    except OSError:
        return False
    return line[line.rindex(")") + 2] != "Z"


def visible_windows(name):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                          capture_output=True, text=True).stdout.split()


def writing_a_new_file(pid, folder):
    """Whether the process has bytes in a new file in the folder: one without a name yet
    (O_TMPFILE, "#<inode> (deleted)") or a hidden one named after the target."""
    descriptors = f"/proc/{pid}/fd"
    for descriptor in os.listdir(descriptors):
        try:
            target = os.readlink(os.path.join(descriptors, descriptor))
            if (target.startswith(folder + "/#") or target.startswith(folder + "/.~")) and \
                    os.stat(os.path.join(descriptors, descriptor)).st_size > 0:
                return True
        except OSError:
            pass
    return False


def first_byte(path):
    try:
        with open(path, "rb") as file:
            return file.read(1)
    except OSError:
        return b""


class TheMachineAroundTheEditor(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        readable, writable = os.pipe()
        cls.server_errors = tempfile.TemporaryFile("w+")
        cls.server = subprocess.Popen(["Xvfb", "-displayfd", str(writable), "-screen", "0",
                                       "1600x1200x24", "-nolisten", "tcp"],
                                      pass_fds=(writable,), stderr=cls.server_errors)
        os.close(writable)
        with os.fdopen(readable) as named:
            os.environ["DISPLAY"] = ":" + named.readline().strip()
        wait_for(lambda: subprocess.run(["xdpyinfo"], capture_output=True).returncode == 0,
                 "the X server")

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()
        cls.server_errors.close()

    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="redcode machine ")
        self.folder = self.scratch.name
        self.editor = None

    def tearDown(self):
        self.stop()
        self.scratch.cleanup()

    def stop(self):
        if self.editor and self.editor.poll() is None:
            self.editor.kill()
            self.editor.wait()

    def start(self, path, cwd):
        # One window at a time: the windows of two would answer to the same names.
        self.stop()
        env = {**os.environ, "QT_QPA_PLATFORM": "xcb", "PATH": path,
               "XDG_RUNTIME_DIR": self.folder}
        # Now and then, on a loaded machine, Xvfb refused one connection among hundreds: the
        # program is started once more before the X server's own words are shown.
        for attempt in range(2):
            with tempfile.TemporaryFile("w+") as errors:
                self.editor = subprocess.Popen([PROGRAM], cwd=cwd, env=env,
                                               stdout=subprocess.DEVNULL, stderr=errors)
                window = wait_for(lambda: self.editor.poll() is not None or find_window(CAPTION),
                                  "the main window", SLOW)
                if self.editor.poll() is None:
                    break
                errors.seek(0)
                said = errors.read()
        else:
            self.server_errors.seek(0)
            raise AssertionError(f"the program ended: {said}X server: {self.server_errors.read()}")
        geometry = output_of("xdotool", "getwindowgeometry", "--shell", window)
        self.window = Window(window, tuple(int(re.search(rf"^{k}=(\d+)", geometry, re.MULTILINE)
                                               .group(1)) for k in ("X", "Y")))

    def script(self, name, body):
        path = os.path.join(self.folder, name)
        with open(path, "w") as file:
            file.write("#!/bin/sh\n" + body + "\n")
        os.chmod(path, 0o755)
        return path

    def test_a_pmarsw95_in_the_starting_folder_never_runs(self):
        planted = os.path.join(self.folder, "planted")
        os.mkdir(planted)
        marker = os.path.join(self.folder, "ran")
        self.script(os.path.join("planted", "pmarsw95"), f"touch '{marker}'")
        self.start(TOOLS + os.pathsep + os.environ["PATH"], cwd=planted)
        self.window.click(MAIN_PANE)
        self.window.type("imp mov 0, 1\n")
        self.window.click(COMPILE)
        warrior = os.path.join(self.folder, "imp.red")
        with open(warrior, "w") as file:
            file.write("imp mov 0, 1\r\n")
        listing = subprocess.run(["/usr/games/pmars", "-r", "0", warrior], capture_output=True,
                                 text=True).stdout
        expected = [line.replace(warrior, "InputText.red") for line in pane_lines(listing)]
        self.assertEqual(self.window.pane_showing(LISTING_PANE, expected), expected)
        self.assertFalse(os.path.exists(marker))

    def test_a_killed_editor_takes_its_compile_along(self):
        programs = os.path.join(self.folder, "programs")
        os.mkdir(programs)
        started, stray = (os.path.join(self.folder, name) for name in ("started", "stray"))
        self.script(os.path.join("programs", "pmarsw95"),
                    f"echo $$ > '{started}'; setsid sh -c 'trap \"\" TERM HUP; sleep 1000' & "
                    f"echo $! > '{stray}'; sleep 1000")
        self.start(programs + os.pathsep + os.environ["PATH"], cwd=self.folder)
        self.window.click(COMPILE)
        wait_for(lambda: os.path.getsize(stray) if os.path.exists(stray) else 0, "the compile",
                 SLOW)
        pids = []
        for path in (started, stray):
            with open(path) as file:
                pids.append(int(file.read()))
        self.editor.kill()
        self.editor.wait()
        wait_for(lambda: not any(runs(pid) for pid in pids), "the compile's end", 10)

    def save_over(self, target, started_writing, ending):
        """Loads the old text from target, makes it the new one, saves it back over target and
        sends `ending` as soon as started_writing() says the save is under way."""
        self.start(os.environ["PATH"], cwd=self.folder)
        self.window.click(LOAD)
        wait_for(lambda: visible_windows("Open"), "the Load dialog", SLOW)
        self.window.type(target)
        self.window.keys("Return")
        wait_for(lambda: not visible_windows("Open"), "the loaded text", SLOW)
        self.window.click(MAIN_PANE)
        self.window.keys("ctrl+Home")
        self.window.type("Z")
        self.window.click(SAVE)
        wait_for(lambda: visible_windows("Save As"), "the Save dialog", SLOW)
        self.window.keys("Return")
        wait_for(lambda: len(visible_windows("Save As")) == 2, "the question to replace it",
                 SLOW)
        subprocess.run(["xdotool", "key", "alt+y"], check=True)
        deadline = time.monotonic() + SLOW
        while not started_writing():
            self.assertLess(time.monotonic(), deadline, "the save never began")
        self.editor.send_signal(ending)
        return self.editor.wait(SLOW)

    def write_old_text(self, *names):
        target = os.path.join(self.folder, names[0])
        with open(target, "wb") as file:
            file.write(OLD_TEXT)
        for other in names[1:]:
            os.link(target, os.path.join(self.folder, other))
        return target

    def files_left(self):
        return sorted(os.listdir(self.folder))

    def test_an_ending_signal_during_a_save_lets_it_finish_then_ends_the_program(self):
        for ending in (signal.SIGTERM, signal.SIGHUP):
            for second_name in (False, True):
                with self.subTest(ending=ending.name, in_place=second_name):
                    for name in self.files_left():
                        os.remove(os.path.join(self.folder, name))
                    names = ["warrior.red"] + (["other name.red"] if second_name else [])
                    target = self.write_old_text(*names)
                    if second_name:
                        started = lambda: first_byte(target) == b"Z"  # noqa: E731
                    else:
                        started = lambda: writing_a_new_file(  # noqa: E731
                            self.editor.pid, os.path.realpath(self.folder))
                    status = self.save_over(target, started, ending)
                    self.assertEqual(status, -ending)
                    with open(target, "rb") as file:
                        self.assertTrue(file.read() == NEW_TEXT, "the new text, whole")
                    self.assertEqual(self.files_left(), sorted(names))

    def test_kill_9_while_writing_a_new_file_leaves_the_old_one_and_nothing_else(self):
        target = self.write_old_text("warrior.red")
        status = self.save_over(target, lambda: writing_a_new_file(
            self.editor.pid, os.path.realpath(self.folder)), signal.SIGKILL)
        self.assertEqual(status, -signal.SIGKILL)
        self.assertEqual(self.files_left(), ["warrior.red"])
        with open(target, "rb") as file:
            self.assertTrue(file.read() in (OLD_TEXT, NEW_TEXT), "the old or the new text, whole")

    def test_kill_9_while_rewriting_in_place_leaves_a_whole_copy_of_the_old_text(self):
        target = self.write_old_text("warrior.red", "other name.red")
        status = self.save_over(target, lambda: first_byte(target) == b"Z", signal.SIGKILL)
        self.assertEqual(status, -signal.SIGKILL)
        self.assertIn("warrior.red.before-save", self.files_left())
        with open(os.path.join(self.folder, "warrior.red.before-save"), "rb") as copy:
            self.assertTrue(copy.read() == OLD_TEXT, "the old text, whole")


if __name__ == "__main__":
    unittest.main(verbosity=2)
