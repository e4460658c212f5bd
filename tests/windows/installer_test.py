"""The Windows installer under Wine: installed silently for all users, the program started by an
unprivileged user, for whom the program's folder is read-only, from a folder of their own (the
compile script runs in the program's folder, wherever it was started), a newer version installed
over it, and everything of it removed again.

installer_test.py MSI ZIP ICON WARRIOR MSI_SCRIPT
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

from wine_desktop import (COMPILE, ERROR_PANE, LISTING_PANE, LOAD, Editor, output_of,
                          pane_lines, wait_for)

MSI, ZIP, ICON, WARRIOR, MSI_SCRIPT = sys.argv[1:6]
LINUX_PMARS = shutil.which("pmars") or "/usr/games/pmars"
PRODUCT = "Tarnwick's Redcode Editor"
PREFIX = os.environ["WINEPREFIX"]
INSTALLED = os.path.join(PREFIX, "drive_c", "Program Files", PRODUCT)
# The Start menu of all users, where Windows puts a per-machine install's shortcut, and the
# installing user's, where Wine's installer puts it.
SHORTCUTS = [os.path.join(PREFIX, "drive_c", *menu, "Microsoft", "Windows", "Start Menu",
                          "Programs", PRODUCT + ".lnk")
             for menu in (("ProgramData",), ("users", "root", "AppData", "Roaming"))]
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
# Where the installer registers its products, the icon Apps & features shows among them.
PRODUCTS_KEY = r"HKLM\Software\Classes\Installer\Products"
USER = "nobody"
WORK_FILES = ["Compile.bat", "Compile.lock", "ErrorText.txt", "InputText.red", "OutputText.red"]


def wine(*arguments):
    return subprocess.run(["wine", *arguments], capture_output=True, text=True,
                          stdin=subprocess.DEVNULL)


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(root, name), folder)
                  for root, _, names in os.walk(folder) for name in names)


def shortcut_strings(path):
    """The strings of a shell link (.lnk): its description, working folder, arguments and icon,
    by the names of the format's string data."""
    with open(path, "rb") as file:
        data = file.read()
    flags = struct.unpack_from("<I", data, 20)[0]
    at = 76  # after the header
    if flags & 0x1:  # a target ID list, its size first
        at += 2 + struct.unpack_from("<H", data, at)[0]
    if flags & 0x2:  # link info, its size included
        at += struct.unpack_from("<I", data, at)[0]
    width = 2 if flags & 0x80 else 1
    strings = {}
    for bit, name in ((0x4, "description"), (0x8, "relative path"), (0x10, "working folder"),
                      (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            text = data[at + 2:at + 2 + count * width]
            strings[name] = text.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
            at += 2 + count * width
    return strings


def registry_entries(key):
    """Each subkey of key, at any depth, as its values by name."""
    listing = wine("reg", "query", key, "/s").stdout
    entries, current = [], None
    for line in listing.splitlines():
        if line.startswith("HKEY_"):
            current = {}
            entries.append(current)
        elif current is not None and "REG_" in line:
            parts = line.strip().split(None, 2)  # name, type, value
            current[parts[0]] = parts[2] if len(parts) > 2 else ""
    return entries


def uninstall_entries():
    """Each entry of Apps & features that names the program, as its values by name."""
    return [entry for entry in registry_entries(UNINSTALL_KEY)
            if entry.get("DisplayName") == PRODUCT]


class TheInstaller(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="redcode msi ")
        os.chmod(self.scratch, 0o755)
        with zipfile.ZipFile(ZIP) as archive:
            self.zip_files = sorted(os.path.relpath(name, name.split("/")[0])
                                    for name in archive.namelist() if not name.endswith("/"))

    def tearDown(self):
        wine("msiexec", "/x", MSI, "/qn")
        shutil.rmtree(self.scratch, ignore_errors=True)

    def install(self, msi):
        run = wine("msiexec", "/i", msi, "/qn")
        self.assertEqual(run.returncode, 0, run.stderr)

    def test_installs_for_all_users_upgrades_in_place_and_uninstalls_cleanly(self):
        self.install(MSI)
        self.assertEqual(files_under(INSTALLED), self.zip_files)
        (shortcut,) = [path for path in SHORTCUTS if os.path.isfile(path)]
        self.assertEqual(shortcut_strings(shortcut)["working folder"],
                         f"C:\\Program Files\\{PRODUCT}\\")
        (entry,) = uninstall_entries()
        self.assertEqual(entry.get("DisplayVersion"), "0.1")
        self.assertEqual(entry.get("Publisher"), "The developers of Tarnwick's Redcode Editor")
        (product,) = [p for p in registry_entries(PRODUCTS_KEY) if p.get("ProductName") == PRODUCT]
        icon = output_of("winepath", "-u", product["ProductIcon"]).strip()
        with open(icon, "rb") as installed, open(ICON, "rb") as ours:
            self.assertEqual(installed.read(), ours.read(), "Apps & features shows another icon")

        newer = os.path.join(self.scratch, "newer.msi")
        subprocess.run([sys.executable, MSI_SCRIPT, ZIP, ICON, "0.2", newer], check=True,
                       capture_output=True)
        self.install(newer)
        self.assertEqual([e.get("DisplayVersion") for e in uninstall_entries()], ["0.2"])
        self.assertEqual(files_under(INSTALLED), self.zip_files)

        # A work file of the user's own, which uninstalling must leave.
        work = os.path.join(PREFIX, "drive_c", "users", "root", "AppData", "Local", PRODUCT)
        os.makedirs(work, exist_ok=True)
        with open(os.path.join(work, "InputText.red"), "w") as file:
            file.write("the user's\n")
        run = wine("msiexec", "/x", newer, "/qn")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertFalse(os.path.exists(INSTALLED), "the program's folder is left")
        self.assertEqual([path for path in SHORTCUTS if os.path.exists(path)], [],
                         "the shortcut is left")
        self.assertEqual(uninstall_entries(), [])
        self.assertTrue(os.path.exists(os.path.join(work, "InputText.red")))

    def test_a_user_who_may_not_write_the_program_folder_compiles_in_their_local_app_data(self):
        self.install(MSI)
        # The user's own Wine, whose drive Z: reaches the installed folder; owned by root and
        # mode 755 there, as Program Files is to a normal user.
        home = os.path.join(self.scratch, "home")
        os.mkdir(home)
        shutil.chown(home, USER)
        user_wine = ["setpriv", f"--reuid={USER}", "--regid=nogroup", "--clear-groups", "env",
                     f"HOME={home}", f"WINEPREFIX={home}/wine", "WINEDEBUG=-all",
                     "WINEDLLOVERRIDES=mscoree,mshtml=", f"DISPLAY={os.environ['DISPLAY']}",
                     "wine"]
        subprocess.run([*user_wine, "wineboot", "--init"], check=True, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        warrior = os.path.join(self.scratch, "validate.red")
        shutil.copyfile(WARRIOR, warrior)
        os.chmod(warrior, 0o644)
        local = os.path.join(home, "wine", "drive_c", "users", USER, "AppData", "Local", PRODUCT)
        editor = Editor(INSTALLED, wine=user_wine, started_from=home)
        try:
            editor.choose_file(LOAD, warrior, "Open")
            editor.click(COMPILE)
            wait_for(lambda: os.path.exists(os.path.join(local, "ErrorText.txt")),
                     "the compile's error file in the user's local application data")
            listing = pane_lines(output_of(LINUX_PMARS, "-r", "0", warrior))
            self.assertEqual(editor.pane_showing(LISTING_PANE, listing), listing)
            self.assertEqual(editor.copy_of_pane(ERROR_PANE), "")
        finally:
            editor.close()
            subprocess.run([*user_wine[:-1], "wineserver", "--kill"], check=False)
        self.assertEqual(sorted(os.listdir(local)), WORK_FILES)
        self.assertEqual(files_under(INSTALLED), self.zip_files)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[6:]], verbosity=2)
