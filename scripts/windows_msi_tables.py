"""The tables of the Windows installer that wixl cannot write, which windows-msi.py imports with
msibuild into what wixl made: the dialogs (welcome, licence, destination folder, ready,
progress, finished; a cancelled or failed setup, an error, and the installer run again once the
program is installed), and the Upgrade table's rows."""

# Every dialog is 370 by 270 installer units, with its title band on top and its buttons at
# the bottom right, Next where Finish and Install also go.
WIDTH, HEIGHT = 370, 270
BACK, NEXT, CANCEL = (180, 243, 56, 17), (236, 243, 56, 17), (304, 243, 56, 17)

# Control attributes.
VISIBLE, ENABLED, SUNKEN = 1, 2, 4
TRANSPARENT, NO_PREFIX = 0x10000, 0x20000
PROGRESS_95 = 0x10000
# The shield Windows shows on a button that asks for administrator rights.
ELEVATION_SHIELD = 0x800000
BUTTON = VISIBLE | ENABLED
TEXT = VISIBLE | ENABLED | TRANSPARENT
# Dialog attributes.
MODAL, MINIMIZE, ERROR_DIALOG = 2, 4, 0x10000

TEXT_STYLES = [
    ("Normal", "Tahoma", 8, None, 0),
    ("Title", "Tahoma", 9, None, 1),  # bold
    ("Big", "Tahoma", 12, None, 1),
]
PROPERTIES = {"DefaultUIFont": "Normal", "ErrorDialog": "ErrorDlg"}

# The Windows Installer tables written here: each column's name and type, and the key's
# columns (the archive format that msibuild imports).
COLUMNS = {
    "Dialog": ("Dialog s72, HCentering i2, VCentering i2, Width i2, Height i2, Attributes I4, "
               "Title L128, Control_First s50, Control_Default S50, Control_Cancel S50",
               "Dialog"),
    "Control": ("Dialog_ s72, Control s50, Type s20, X i2, Y i2, Width i2, Height i2, "
                "Attributes I4, Property S72, Text L0, Control_Next S50, Help L50",
                "Dialog_ Control"),
    "ControlEvent": ("Dialog_ s72, Control_ s50, Event s50, Argument s255, Condition S255, "
                     "Ordering I2", "Dialog_ Control_ Event Argument Condition"),
    "ControlCondition": ("Dialog_ s72, Control_ s50, Action s50, Condition s255",
                         "Dialog_ Control_ Action Condition"),
    "EventMapping": ("Dialog_ s72, Control_ s50, Event s50, Attribute s50",
                     "Dialog_ Control_ Event"),
    "TextStyle": ("TextStyle s72, FaceName s32, Size i2, Color I4, StyleBits I2", "TextStyle"),
    "CheckBox": ("Property s72, Value S64", "Property"),
    "InstallUISequence": ("Action s72, Condition S255, Sequence I2", "Action"),
    "Upgrade": ("UpgradeCode s38, VersionMin S20, VersionMax S20, Language S255, Attributes i4, "
                "Remove S255, ActionProperty s72",
                "UpgradeCode VersionMin VersionMax Language Attributes"),
}

# Shown by the user interface sequence, after costing and before the installation itself;
# the three negative ones at its end: finished, cancelled, failed.
UI_SEQUENCE = [
    ("WelcomeDlg", "NOT Installed", 1230),
    ("MaintenanceDlg", "Installed AND NOT Preselected", 1240),
    ("ProgressDlg", None, 1280),
    ("ExitDlg", None, -1),
    ("UserExitDlg", None, -2),
    ("FatalErrorDlg", None, -3),
]


class Tables:
    """The rows of the dialog tables, dialog by dialog."""

    def __init__(self):
        self.rows = {name: [] for name in COLUMNS}

    def dialog(self, name, controls, first, default=None, cancel=None, size=(WIDTH, HEIGHT),
               attributes=VISIBLE | MODAL | MINIMIZE):
        """A dialog and its controls, each (name, type, x, y, width, height, attributes,
        property, text); the tab order goes through the controls that take the focus, in the
        order given."""
        self.rows["Dialog"].append((name, 50, 50, *size, attributes, "[ProductName] Setup",
                                    first, default, cancel))
        focusable = [c[0] for c in controls
                     if c[1] in ("PushButton", "CheckBox", "PathEdit", "ScrollableText")]
        for control in controls:
            following = None
            if control[0] in focusable:
                following = focusable[(focusable.index(control[0]) + 1) % len(focusable)]
            self.rows["Control"].append((name, *control, following, None))

    def events(self, dialog, control, *events):
        """What pressing the control does, in order: each (event, argument, condition)."""
        for ordering, (event, argument, condition) in enumerate(events, 1):
            self.rows["ControlEvent"].append((dialog, control, event, argument,
                                              condition or "1", ordering))

    def condition(self, dialog, control, action, condition):
        self.rows["ControlCondition"].append((dialog, control, action, condition))


def banner(title, description):
    """The title band of a dialog in the middle of the setup, and the lines that frame it."""
    return [
        ("Title", "Text", 15, 6, 340, 15, TEXT, None, "{\\Title}" + title),
        ("Description", "Text", 25, 23, 330, 18, TEXT, None, description),
        ("BannerLine", "Line", 0, 44, WIDTH, 0, VISIBLE, None, None),
        ("BottomLine", "Line", 0, 234, WIDTH, 0, VISIBLE, None, None),
    ]


def buttons(next_text="&Next", back=BUTTON, next=BUTTON, cancel=BUTTON):
    """Back, Next and Cancel, each with its attributes (VISIBLE alone: greyed); Tab goes from
    the dialog's own controls to Next first."""
    return [
        ("Next", "PushButton", *NEXT, next, None, next_text),
        ("Back", "PushButton", *BACK, back, None, "&Back"),
        ("Cancel", "PushButton", *CANCEL, cancel, None, "Cancel"),
    ]


def page(title, lines):
    """A dialog's big title on the left and its text below, for the first and last pages."""
    controls = [("Title", "Text", 20, 20, 330, 40, TEXT, None,
                 "{\\Big}" + title)]
    y = 65
    for name, text, height in lines:
        controls.append((name, "Text", 20, y, 330, height, TEXT,
                         None, text))
        y += height + 10
    controls.append(("BottomLine", "Line", 0, 234, WIDTH, 0, VISIBLE, None, None))
    return controls


def tables(product, licence_rtf):
    """The rows of every dialog table, by table."""
    t = Tables()
    work_folder = f"%LOCALAPPDATA%\\{product}\\"

    t.dialog("WelcomeDlg", page(f"Welcome to the setup of {product}", [
        ("Text", f"This installs {product} [ProductVersion] for all users of this computer, "
                 "with an entry in the Start menu, and in Apps && features, from where it can "
                 "be removed again.", 40),
        ("Zip", "To run the editor from a folder of your own without installing it, a USB "
                "stick for instance, take the zip download instead.", 30),
        ("Go", "Click Next to go on, or Cancel to leave without installing.", 20),
    ]) + buttons(back=VISIBLE), "Next", "Next", "Cancel")
    t.events("WelcomeDlg", "Next", ("NewDialog", "LicenseDlg", None))
    t.events("WelcomeDlg", "Cancel", ("SpawnDialog", "CancelDlg", None))

    t.dialog("LicenseDlg", banner(
        "Licence", f"{product} is free software under the MIT License.") + [
        ("LicenseText", "ScrollableText", 20, 55, 330, 140, VISIBLE | ENABLED | SUNKEN, None,
         licence_rtf),
        ("Accept", "CheckBox", 20, 205, 330, 18, BUTTON, "LicenseAccepted",
         "I &accept the terms of the licence"),
    ] + buttons(), "Accept", "Next", "Cancel")
    t.rows["CheckBox"].append(("LicenseAccepted", "1"))
    t.condition("LicenseDlg", "Next", "Disable", 'LicenseAccepted <> "1"')
    t.condition("LicenseDlg", "Next", "Enable", 'LicenseAccepted = "1"')
    t.events("LicenseDlg", "Back", ("NewDialog", "WelcomeDlg", None))
    t.events("LicenseDlg", "Next", ("NewDialog", "InstallDirDlg", 'LicenseAccepted = "1"'))
    t.events("LicenseDlg", "Cancel", ("SpawnDialog", "CancelDlg", None))

    t.dialog("InstallDirDlg", banner(
        "Destination folder", "Where the program's files go, for every user.") + [
        ("Text", "Text", 20, 60, 330, 30, TEXT, None,
         f"Setup installs {product} into this folder. To install it elsewhere, type "
         "another folder's full path:"),
        ("Folder", "PathEdit", 20, 95, 330, 18, VISIBLE | ENABLED | SUNKEN, "INSTALLDIR", None),
        ("WorkFiles", "Text", 20, 125, 330, 30, TEXT, None,
         f"Whatever the folder, each user's work files go to {work_folder}"),
    ] + buttons(), "Folder", "Next", "Cancel")
    t.events("InstallDirDlg", "Back", ("NewDialog", "LicenseDlg", None))
    t.events("InstallDirDlg", "Next", ("SetTargetPath", "INSTALLDIR", None),
             ("NewDialog", "VerifyReadyDlg", None))
    t.events("InstallDirDlg", "Cancel", ("SpawnDialog", "CancelDlg", None))

    t.dialog("VerifyReadyDlg", banner("Ready to install", "Setup has all it needs.") + [
        ("Text", "Text", 20, 60, 330, 60, TEXT, None,
         f"Click Install to install {product} into [INSTALLDIR]. Click Back to look again or "
         "change the folder, or Cancel to leave without installing."),
    ] + buttons("&Install", next=BUTTON | ELEVATION_SHIELD), "Next", "Next", "Cancel")
    t.events("VerifyReadyDlg", "Back", ("NewDialog", "InstallDirDlg", None))
    t.events("VerifyReadyDlg", "Next", ("EndDialog", "Return", None))
    t.events("VerifyReadyDlg", "Cancel", ("SpawnDialog", "CancelDlg", None))

    t.dialog("MaintenanceDlg", page(f"{product} is installed", [
        ("Text", "Repair puts the program's files back as this installer holds them. Remove "
                 f"takes the program off this computer; each user's work files in "
                 f"{work_folder} stay.", 50),
    ]) + [
        ("Repair", "PushButton", 20, 140, 80, 17, BUTTON, None, "&Repair"),
        ("Remove", "PushButton", 20, 170, 80, 17, BUTTON, None, "Re&move"),
        ("Cancel", "PushButton", *CANCEL, BUTTON, None, "Cancel"),
    ], "Repair", "Repair", "Cancel")
    t.events("MaintenanceDlg", "Repair", ("[SetupMode]", "Repair", None),
             ("ReinstallMode", "ecmus", None), ("Reinstall", "ALL", None),
             ("EndDialog", "Return", None))
    t.events("MaintenanceDlg", "Remove", ("[SetupMode]", "Remove", None),
             ("Remove", "ALL", None), ("EndDialog", "Return", None))
    t.events("MaintenanceDlg", "Cancel", ("SpawnDialog", "CancelDlg", None))

    # Modeless: shown while the installation runs, until the last dialog replaces it.
    t.dialog("ProgressDlg", [
        ("Installing", "Text", 15, 6, 340, 15, ENABLED | TRANSPARENT, None,
         "{\\Title}Installing " + product),
        ("Repairing", "Text", 15, 6, 340, 15, ENABLED | TRANSPARENT, None,
         "{\\Title}Repairing " + product),
        ("Removing", "Text", 15, 6, 340, 15, ENABLED | TRANSPARENT, None,
         "{\\Title}Removing " + product),
        ("Description", "Text", 25, 23, 330, 18, TEXT, None,
         "Please wait: this takes a few seconds."),
        ("BannerLine", "Line", 0, 44, WIDTH, 0, VISIBLE, None, None),
        ("ActionText", "Text", 20, 65, 330, 15, TEXT | NO_PREFIX, None, None),
        ("ProgressBar", "ProgressBar", 20, 85, 330, 12, VISIBLE | PROGRESS_95, None,
         "Progress done"),
        ("BottomLine", "Line", 0, 234, WIDTH, 0, VISIBLE, None, None),
    ] + buttons(back=VISIBLE, next=VISIBLE), "Cancel", "Next", "Cancel",
        attributes=VISIBLE | MINIMIZE)
    t.condition("ProgressDlg", "Installing", "Show", 'NOT Installed')
    t.condition("ProgressDlg", "Repairing", "Show", 'SetupMode = "Repair"')
    t.condition("ProgressDlg", "Removing", "Show", 'SetupMode = "Remove"')
    t.events("ProgressDlg", "Cancel", ("SpawnDialog", "CancelDlg", None))
    t.rows["EventMapping"] += [("ProgressDlg", "ActionText", "ActionText", "Text"),
                               ("ProgressDlg", "ProgressBar", "SetProgress", "Progress")]

    finish = [("Back", "PushButton", *BACK, VISIBLE, None, "&Back"),
              ("Finish", "PushButton", *NEXT, BUTTON, None, "&Finish"),
              ("Cancel", "PushButton", *CANCEL, VISIBLE, None, "Cancel")]
    t.dialog("ExitDlg", page("Setup is complete", [
        ("Installed", f"{product} is installed: start it from its entry in the Start menu. "
                      f"Its work files go to {work_folder} of each user.", 40),
        ("Removed", f"{product} has been removed from this computer. Each user's work "
                    f"files in {work_folder} stay.", 40),
    ]) + finish, "Finish", "Finish", "Finish")
    t.condition("ExitDlg", "Installed", "Hide", 'SetupMode = "Remove"')
    t.condition("ExitDlg", "Removed", "Hide", 'SetupMode <> "Remove"')
    t.events("ExitDlg", "Finish", ("EndDialog", "Return", None))

    t.dialog("UserExitDlg", page("Setup was interrupted", [
        ("Text", f"Setup was cancelled before it was done, and {product} stays as it was "
                 "on this computer. Run the installer again to install it.", 40),
    ]) + finish, "Finish", "Finish", "Finish")
    t.events("UserExitDlg", "Finish", ("EndDialog", "Exit", None))

    t.dialog("FatalErrorDlg", page("Setup failed", [
        ("Text", f"Setup ended because of an error, and {product} stays as it was on this "
                 "computer.", 40),
    ]) + finish, "Finish", "Finish", "Finish")
    t.events("FatalErrorDlg", "Finish", ("EndDialog", "Exit", None))

    t.dialog("CancelDlg", [
        ("Text", "Text", 20, 15, 220, 30, TEXT, None,
         f"Do you want to cancel the setup of {product}?"),
        ("Yes", "PushButton", 62, 57, 56, 17, BUTTON, None, "&Yes"),
        ("No", "PushButton", 132, 57, 56, 17, BUTTON, None, "&No"),
    ], "No", "No", "No", size=(250, 85), attributes=VISIBLE | MODAL)
    t.events("CancelDlg", "Yes", ("EndDialog", "Exit", None))
    t.events("CancelDlg", "No", ("EndDialog", "Return", None))

    # The installer's own messages: it fills ErrorText in and shows the buttons it needs.
    error_buttons = [("A", "&Abort", "ErrorAbort"), ("C", "Cancel", "ErrorCancel"),
                     ("I", "&Ignore", "ErrorIgnore"), ("N", "&No", "ErrorNo"),
                     ("O", "OK", "ErrorOk"), ("R", "&Retry", "ErrorRetry"),
                     ("Y", "&Yes", "ErrorYes")]
    t.dialog("ErrorDlg", [
        ("ErrorText", "Text", 20, 15, 230, 60, TEXT | NO_PREFIX, None, None),
    ] + [(name, "PushButton", 107, 80, 56, 17, BUTTON, None, text)
         for name, text, _ in error_buttons], "O",
        size=(270, 105), attributes=VISIBLE | MODAL | MINIMIZE | ERROR_DIALOG)
    for name, _, event in error_buttons:
        t.events("ErrorDlg", name, ("EndDialog", event, None))

    t.rows["TextStyle"] = TEXT_STYLES
    return t.rows


def idt(table, rows):
    """One table in the archive format msibuild imports: column names, column types, the
    table's name and key, then a line for each row; an empty field is null."""
    columns, key = COLUMNS[table]
    names, types = zip(*(column.split() for column in columns.split(", ")))
    lines = ["\t".join(names), "\t".join(types), "\t".join([table, *key.split()])]
    for row in rows:
        fields = ["" if value is None else str(value) for value in row]
        for field in fields:
            # The format has escapes for these, which no row here needs.
            if any(c in field for c in "\t\r\n") or not field.isascii():
                raise ValueError(f"{table}: {field!r} needs escaping")
        lines.append("\t".join(fields))
    return "\r\n".join(lines) + "\r\n"
