"""The Windows installer under Wine: installed silently for all users, the program started by
the administrator who installed it and by an unprivileged user, for whom the program's folder is
read-only, from a folder of their own (the compile script runs in the program's folder, wherever
it was started; the work files go to each user's own folder), a newer version or a
rebuild of the same one installed over it, an older one refused, and everything of it removed
again; its tables read back as Windows would read them; and its dialogs clicked through, as a
user does, into a folder of the user's choice, a screenshot of each left in SCREENSHOTS.

installer_test.py MSI ZIP ICON WARRIOR MSI_SCRIPT SCREENSHOTS
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

from wine_desktop import (COMPILE, ERROR_PANE, LISTING_PANE, LOAD, Editor, find_window,
                          output_of, pane_lines, wait_for)

MSI, ZIP, ICON, WARRIOR, MSI_SCRIPT, SCREENSHOTS = sys.argv[1:7]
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
# The program's own key, which marks the Start-menu entry installed and keeps the folder.
PROGRAM_KEY = rf"HKLM\Software\{PRODUCT}"
# What the installed program's README.txt must say, and the file that marks it installed.
INSTALLED_README = os.path.join(os.path.dirname(os.path.abspath(MSI_SCRIPT)), "..", "app",
                                "README-Windows-installed.txt")
MARKER = "installed.txt"
# The title of every dialog of the installer.
SETUP = f"{PRODUCT} Setup"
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


def kilobytes(folder):
    """The size of the folder's files, in KB rounded up, as Apps & features counts."""
    size = sum(os.path.getsize(os.path.join(folder, name)) for name in files_under(folder))
    return (size + 1023) // 1024


def msi_table(msi, table):
    """The rows of one table of an MSI as Windows reads them, each its fields by column name."""
    lines = output_of("msiinfo", "export", msi, table).splitlines()
    names = lines[0].split("\t")
    return [dict(zip(names, line.split("\t"))) for line in lines[3:]]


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


def product_code(entry):
    """The product code of an entry of Apps & features, from its command that removes it."""
    return entry["UninstallString"].split("/X")[1]


def screenshot(name):
    os.makedirs(SCREENSHOTS, exist_ok=True)
    subprocess.run(["import", "-window", "root", os.path.join(SCREENSHOTS, name + ".png")],
                   check=True)


class TheInstaller(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="redcode msi ")
        os.chmod(self.scratch, 0o755)
        with zipfile.ZipFile(ZIP) as archive:
            self.zip_files = sorted(os.path.relpath(name, name.split("/")[0])
                                    for name in archive.namelist() if not name.endswith("/"))
        # The zip's files, its README.txt with the installed program's text, and the marker.
        self.installed_files = sorted(self.zip_files + [MARKER])

    def tearDown(self):
        self.uninstall_all()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def uninstall_all(self):
        for entry in uninstall_entries():
            wine("msiexec", "/x", product_code(entry), "/qn")

    def install(self, msi):
        run = wine("msiexec", "/i", msi, "/qn")
        self.assertEqual(run.returncode, 0, run.stderr)

    def build(self, version, name):
        """Another build of the installer, of the same zip, as windows-build.sh makes it."""
        msi = os.path.join(self.scratch, name)
        subprocess.run([sys.executable, MSI_SCRIPT, ZIP, ICON, version, msi], check=True,
                       capture_output=True)
        return msi

    def test_installs_for_all_users_upgrades_in_place_and_uninstalls_cleanly(self):
        self.install(MSI)
        self.assertEqual(files_under(INSTALLED), self.installed_files)
        with open(os.path.join(INSTALLED, "README.txt"), "rb") as installed, \
                open(INSTALLED_README, "rb") as ours:
            self.assertEqual(installed.read(), ours.read(), "another README.txt is installed")
        with open(os.path.join(INSTALLED, MARKER), encoding="ascii") as marker:
            self.assertIn(f"installed by its installer: its work files go to "
                          f"%LOCALAPPDATA%\\{PRODUCT}\\ of each user", marker.read())
        # Wine 8 puts the shortcut into the installing user's Start menu, whatever the package
        # asks for (test_the_package_asks_for_...: the menu of all users, as Windows does).
        (shortcut,) = [path for path in SHORTCUTS if os.path.isfile(path)]
        self.assertEqual(shortcut_strings(shortcut)["working folder"],
                         f"C:\\Program Files\\{PRODUCT}\\")
        (entry,) = uninstall_entries()
        self.assertEqual(entry.get("DisplayVersion"), "0.1")
        self.assertEqual(entry.get("Publisher"), "The developers of Tarnwick's Redcode Editor")
        self.assertEqual(entry.get("InstallLocation"), f"C:\\Program Files\\{PRODUCT}\\")
        # The size in KB: Windows works its EstimatedSize out itself; Wine 8 writes 0 there
        # whatever the package says, and the package's own figure (ARPSIZE) as Size.
        self.assertEqual(entry.get("Size"), str(kilobytes(INSTALLED)))
        (product,) = [p for p in registry_entries(PRODUCTS_KEY) if p.get("ProductName") == PRODUCT]
        icon = output_of("winepath", "-u", product["ProductIcon"]).strip()
        with open(icon, "rb") as installed, open(ICON, "rb") as ours:
            self.assertEqual(installed.read(), ours.read(), "Apps & features shows another icon")

        newer = self.build("0.2", "newer.msi")
        self.install(newer)
        self.assertEqual([e.get("DisplayVersion") for e in uninstall_entries()], ["0.2"])
        self.assertEqual(files_under(INSTALLED), self.installed_files)

        # The installing user, an administrator who may write the program's folder, compiles:
        # the work files go to their own folder all the same, and uninstalling leaves those.
        work = os.path.join(PREFIX, "drive_c", "users", "root", "AppData", "Local", PRODUCT)
        shutil.rmtree(work, ignore_errors=True)
        editor = Editor(INSTALLED)
        try:
            editor.choose_file(LOAD, WARRIOR, "Open")
            editor.click(COMPILE)
            listing = pane_lines(output_of(LINUX_PMARS, "-r", "0", WARRIOR))
            self.assertEqual(editor.pane_showing(LISTING_PANE, listing), listing)
        finally:
            editor.close()
        self.assertEqual(sorted(os.listdir(work)), WORK_FILES)
        self.assertEqual(files_under(INSTALLED), self.installed_files)
        run = wine("msiexec", "/x", newer, "/qn")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertFalse(os.path.exists(INSTALLED), "the program's folder is left")
        self.assertEqual([path for path in SHORTCUTS if os.path.exists(path)], [],
                         "the shortcut is left")
        self.assertEqual(uninstall_entries(), [])
        self.assertNotEqual(wine("reg", "query", PROGRAM_KEY).returncode, 0,
                            "the program's registry key is left")
        self.assertTrue(os.path.exists(os.path.join(work, "InputText.red")))

    def test_another_build_of_the_same_version_replaces_it_and_an_older_one_is_refused(self):
        rebuilt, newer = self.build("0.1", "rebuilt.msi"), self.build("0.2", "newer.msi")
        code = {msi: next(row["Value"] for row in msi_table(msi, "Property")
                          if row["Property"] == "ProductCode") for msi in (MSI, rebuilt, newer)}
        # What is installed, what is installed next, and then the one entry in Apps & features.
        for installed, then, left in ((MSI, rebuilt, rebuilt), (newer, MSI, newer)):
            with self.subTest(installed=os.path.basename(installed), then=os.path.basename(then)):
                try:
                    self.install(installed)
                    log = os.path.join(self.scratch, "log.txt")
                    run = wine("msiexec", "/i", then, "/qn", "/l", log)
                    self.assertEqual(run.returncode == 0, left == then, run.stderr)
                    self.assertEqual([product_code(e) for e in uninstall_entries()],
                                     [code[left]])
                    self.assertEqual(files_under(INSTALLED), self.installed_files)
                    if left != then:
                        # Refused by the launch condition that shows "A newer version of ...
                        # is already installed." (test_the_package_asks_for_...).
                        with open(log, encoding="ascii", errors="replace") as file:
                            self.assertIn(f"WIX_DOWNGRADE_DETECTED = {code[installed]}",
                                          file.read())
                finally:
                    self.uninstall_all()

    def test_the_package_asks_for_dialogs_the_start_menu_of_all_users_and_its_folder_shown(self):
        rows = {table: msi_table(MSI, table) for table in (
            "Upgrade", "Shortcut", "Component", "Registry", "CustomAction",
            "InstallExecuteSequence", "InstallUISequence", "Dialog", "ControlEvent",
            "ControlCondition", "Control", "Property", "LaunchCondition")}
        # A build of the same version is one to replace, as a newer one is; not an older one.
        (upgrade,) = [r for r in rows["Upgrade"] if r["ActionProperty"] == "WIX_UPGRADE_DETECTED"]
        self.assertEqual((upgrade["VersionMin"], upgrade["VersionMax"]), ("", "0.1"))
        self.assertTrue(int(upgrade["Attributes"]) & 0x200, "the maximum is left out")
        (older,) = [r for r in rows["Upgrade"] if r["ActionProperty"] == "WIX_DOWNGRADE_DETECTED"]
        self.assertEqual((older["VersionMin"], int(older["Attributes"]) & 0x100), ("0.1", 0))
        self.assertIn({"Condition": "NOT WIX_DOWNGRADE_DETECTED",
                       "Description": f"A newer version of {PRODUCT} is already installed."},
                      rows["LaunchCondition"])

        # The shortcut's component is marked installed by a value of the machine's registry
        # (root 2), so that Windows puts the shortcut in the Start menu of all users.
        (shortcut,) = rows["Shortcut"]
        (component,) = [c for c in rows["Component"] if c["Component"] == shortcut["Component_"]]
        (key_path,) = [r for r in rows["Registry"] if r["Registry"] == component["KeyPath"]]
        self.assertEqual(key_path["Root"], "2")

        # The folder in Apps & features: set after the folders are known, before the product
        # is registered.
        (location,) = [a for a in rows["CustomAction"] if a["Source"] == "ARPINSTALLLOCATION"]
        self.assertEqual((int(location["Type"]) & 0x3F, location["Target"]), (51, "[INSTALLDIR]"))
        order = {r["Action"]: int(r["Sequence"]) for r in rows["InstallExecuteSequence"]}
        self.assertLess(order["CostFinalize"], order[location["Action"]])
        self.assertLess(order[location["Action"]], order["RegisterProduct"])
        self.assertGreater(int(next(r["Value"] for r in rows["Property"]
                                    if r["Property"] == "ARPSIZE")), 0)

        # The dialogs: the welcome shown before the installation when the program is not yet
        # installed; Next leads through the licence, which must be accepted, and the folder to
        # Install, which starts it; and the three closing dialogs.
        ui = {r["Action"]: (r["Condition"], int(r["Sequence"])) for r in rows["InstallUISequence"]}
        self.assertEqual(ui["WelcomeDlg"][0], "NOT Installed")
        self.assertLess(ui["CostFinalize"][1], ui["WelcomeDlg"][1])
        self.assertLess(ui["WelcomeDlg"][1], ui["ExecuteAction"][1])
        self.assertEqual(sorted(s for _, s in ui.values() if s < 0), [-3, -2, -1])
        events = {}
        for e in rows["ControlEvent"]:
            events.setdefault((e["Dialog_"], e["Control_"]), []).append((e["Event"], e["Argument"]))
        flow, dialog = [], "WelcomeDlg"
        while dialog != "Return" and len(flow) < 10:
            flow.append(dialog)
            (dialog,) = [argument for event, argument in events[(dialog, "Next")]
                         if event in ("NewDialog", "EndDialog")]
        self.assertEqual(flow, ["WelcomeDlg", "LicenseDlg", "InstallDirDlg", "VerifyReadyDlg"])
        self.assertIn(("SetTargetPath", "INSTALLDIR"), events[("InstallDirDlg", "Next")])
        self.assertIn(("LicenseDlg", "Next", "Disable", 'LicenseAccepted <> "1"'),
                      [tuple(c.values()) for c in rows["ControlCondition"]])
        (licence,) = [c for c in rows["Control"] if c["Type"] == "ScrollableText"]
        with open(os.path.join(os.path.dirname(INSTALLED_README), "..", "LICENSE")) as file:
            for paragraph in file.read().split("\n\n"):
                self.assertIn(" ".join(paragraph.split()), licence["Text"])
        dialogs = {d["Dialog"] for d in rows["Dialog"]}
        named = {a for pairs in events.values() for e, a in pairs if e in ("NewDialog",
                                                                           "SpawnDialog")}
        self.assertLessEqual(named | {a for a in ui if a.endswith("Dlg")}, dialogs)
        (error,) = [r["Value"] for r in rows["Property"] if r["Property"] == "ErrorDialog"]
        self.assertTrue(int(next(d["Attributes"] for d in rows["Dialog"]
                                 if d["Dialog"] == error)) & 0x10000)

    def test_the_dialogs_install_it_into_a_folder_of_the_users_choosing(self):
        folder = os.path.join(PREFIX, "drive_c", "Tools", "Redcode Editor")
        setup = subprocess.Popen(["wine", "msiexec", "/i", MSI], stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def press(keys, dialog, shot):
            """Presses the keys in the dialog and gives the next one, once it shows."""
            subprocess.run(["xdotool", "windowfocus", "--sync", dialog], check=False)
            subprocess.run(["xdotool", "key", *keys.split()], check=True)
            shown = wait_for(lambda: (find_window(SETUP) or dialog) != dialog and
                             find_window(SETUP), f"the dialog after {shot}", seconds=60)
            time.sleep(1)
            screenshot(shot)
            return shown

        try:
            welcome = wait_for(lambda: find_window(SETUP), "the welcome dialog", seconds=60)
            time.sleep(1)
            screenshot("01-welcome")
            licence = press("Return", welcome, "02-licence")
            # Next does nothing until the licence is accepted.
            subprocess.run(["xdotool", "key", "Return"], check=True)
            time.sleep(2)
            self.assertEqual(find_window(SETUP), licence)
            subprocess.run(["xdotool", "key", "space"], check=True)
            time.sleep(1)
            screenshot("03-licence-accepted")
            chosen = press("Return", licence, "04-folder")
            # The path field has the focus, its text selected: typing replaces it. Wine takes
            # the typed path when the field loses the focus, to Next here, not on Return.
            subprocess.run(["xdotool", "type", "--delay", "50", "C:\\Tools\\Redcode Editor\\"],
                           check=True)
            screenshot("05-folder-chosen")
            ready = press("Tab space", chosen, "06-ready")
            subprocess.run(["xdotool", "key", "Return"], check=True)
            wait_for(uninstall_entries, "the program registered", seconds=120)
            finished = wait_for(lambda: find_window(SETUP) not in (None, ready) and
                                find_window(SETUP), "the last dialog", seconds=60)
            time.sleep(2)
            screenshot("07-finished")
            subprocess.run(["xdotool", "windowfocus", "--sync", finished], check=False)
            subprocess.run(["xdotool", "key", "Return"], check=True)
            self.assertEqual(setup.wait(60), 0)
        finally:
            if setup.poll() is None:
                setup.kill()
                setup.wait()
        self.assertEqual(files_under(folder), self.installed_files)
        (entry,) = uninstall_entries()
        self.assertEqual(entry.get("InstallLocation"), "C:\\Tools\\Redcode Editor\\")
        # Removing it finds the folder it went to.
        self.assertEqual(wine("msiexec", "/x", MSI, "/qn").returncode, 0)
        self.assertFalse(os.path.exists(folder), "the chosen folder is left")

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
        self.assertEqual(files_under(INSTALLED), self.installed_files)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[7:]], verbosity=2)
