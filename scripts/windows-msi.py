#!/usr/bin/env python3
"""Makes the Windows installer from the Windows zip: every file of the zip's folder goes to
C:\\Program Files\\Tarnwick's Redcode Editor\\ (or the folder the user chooses), for all users,
with the installed program's README.txt in place of the zip's and the marker installed.txt
beside the program, a shortcut in the Start menu of all users that starts the program in that
folder, and an entry in Apps & features; a newer version, or another build of the same one,
replaces the one installed. Built with wixl (msitools) from WiX source written here; msibuild
then adds the dialogs and what else wixl cannot write (windows_msi_tables.py).

windows-msi.py ZIP ICON VERSION OUTPUT.msi
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import uuid
import zipfile
from xml.sax.saxutils import quoteattr

import windows_msi_tables

PRODUCT = "Tarnwick's Redcode Editor"
PUBLISHER = "The developers of Tarnwick's Redcode Editor"
PROGRAM = "TarnwicksRedcodeEditor.exe"
# Fixed for good: Windows knows the program's versions by it, so that a newer one replaces an
# older one instead of standing beside it.
UPGRADE_CODE = "6A1C3E52-2F0B-4D8E-9B7A-5C41D2E8F0A3"
NAMESPACE = uuid.UUID(UPGRADE_CODE)
# What the installed program's README.txt says: the zip's own tells its reader to unpack it.
INSTALLED_README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app",
                                "README-Windows-installed.txt")
# Beside the program, it tells the program that it was installed: work files then never go
# into its own folder.
MARKER = "installed.txt"
MARKER_TEXT = (f"This copy of {PRODUCT} was installed by its installer: its work files go to "
               f"%LOCALAPPDATA%\\{PRODUCT}\\ of each user, never into this folder.\r\n")


def identifier(kind, relative):
    """A WiX identifier for a file or folder, the same for the same path in every build. In
    lower case: a folder's identifier is also the name of the property that holds its path,
    and a name in capitals would be a public property, which the installation would take over
    from the dialogs with the path as it was before another folder was chosen there."""
    return kind + hashlib.sha1(relative.encode("utf-8")).hexdigest()[:24]


def component_guid(relative):
    """The same for the same installed path in every version, as Windows Installer expects."""
    return str(uuid.uuid5(NAMESPACE, relative.lower())).upper()


def folder_xml(root, relative, indent):
    """The Directory element's content for one folder of the unpacked zip, recursively; files
    named by their path from the folder that holds root and the WiX source (wixl takes no
    absolute path)."""
    lines = []
    folder = os.path.join(root, relative)
    for name in sorted(os.listdir(folder)):
        path = os.path.join(relative, name) if relative else name
        full = os.path.join(root, path)
        pad = " " * indent
        if os.path.isdir(full):
            lines.append(f"{pad}<Directory Id={quoteattr(identifier('folder', path))} "
                         f"Name={quoteattr(name)}>")
            lines += folder_xml(root, path, indent + 2)
            lines.append(f"{pad}</Directory>")
            continue
        windows_path = path.replace("/", "\\")
        lines.append(f"{pad}<Component Id={quoteattr(identifier('component', path))} "
                     f"Guid={quoteattr(component_guid(windows_path))} Win64=\"yes\">")
        lines.append(f"{pad}  <File Id={quoteattr(identifier('file', path))} "
                     f"Name={quoteattr(name)} "
                     f"Source={quoteattr(os.path.join(os.path.basename(root), path))} "
                     f"KeyPath=\"yes\"/>")
        lines.append(f"{pad}</Component>")
    return lines


def component_ids(lines):
    return [line.split('"')[1] for line in lines if line.lstrip().startswith("<Component ")]


def wxs(program_folder, icon, version, size_kb):
    files = folder_xml(program_folder, "", 10)
    refs = "\n".join(f'      <ComponentRef Id="{c}"/>' for c in component_ids(files))
    program_id = identifier("file", PROGRAM)
    body = "\n".join(files)
    ui = "\n".join(f"    <Property Id={quoteattr(name)} Value={quoteattr(value)}/>"
                   for name, value in windows_msi_tables.PROPERTIES.items())
    return f"""<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name={quoteattr(PRODUCT)} Language="1033" Version="{version}"
           Manufacturer={quoteattr(PUBLISHER)} UpgradeCode="{UPGRADE_CODE}">
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"
             Description={quoteattr(PRODUCT)} Manufacturer={quoteattr(PUBLISHER)}/>
    <MajorUpgrade DowngradeErrorMessage="A newer version of {PRODUCT} is already installed."/>
    <Media Id="1" Cabinet="program.cab" EmbedCab="yes"/>
    <Icon Id="program.ico" SourceFile={quoteattr(icon)}/>
    <Property Id="ARPPRODUCTICON" Value="program.ico"/>
    <Property Id="ARPNOMODIFY" Value="1"/>
    <Property Id="ARPSIZE" Value="{size_kb}"/>
{ui}
    <!-- Apps & features shows the folder the program went to. By number: wixl puts an action
         placed After= another at the end of the sequence, too late. -->
    <CustomAction Id="SetInstallLocation" Property="ARPINSTALLLOCATION" Value="[INSTALLDIR]"/>
    <InstallExecuteSequence>
      <Custom Action="SetInstallLocation" Sequence="1001"/>
    </InstallExecuteSequence>
    <!-- The folder chosen at the first install, for every later run: removing the program,
         repairing it, and a newer version, which goes where the older one was. -->
    <Property Id="INSTALLDIR">
      <RegistrySearch Id="InstalledFolder" Root="HKLM" Key="Software\\{PRODUCT}"
                      Name="InstallFolder" Type="raw" Win64="yes"/>
    </Property>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLDIR" Name={quoteattr(PRODUCT)}>
{body}
        </Directory>
      </Directory>
      <Directory Id="ProgramMenuFolder">
        <!-- A value of the machine's registry marks it installed, so that the shortcut goes
             to the Start menu of all users, as the program's files are for all users. -->
        <Component Id="StartMenuShortcut" Guid="{component_guid('start menu shortcut, all users')}"
                   Win64="yes">
          <Shortcut Id="ProgramShortcut" Name={quoteattr(PRODUCT)}
                    Description="Edit Core War warriors in Redcode and compile them"
                    Target="[#{program_id}]" WorkingDirectory="INSTALLDIR"
                    Icon="program.ico"/>
          <RegistryValue Root="HKLM" Key="Software\\{PRODUCT}" Name="StartMenuShortcut"
                         Type="integer" Value="1" KeyPath="yes"/>
          <RegistryValue Root="HKLM" Key="Software\\{PRODUCT}" Name="InstallFolder"
                         Type="string" Value="[INSTALLDIR]"/>
        </Component>
      </Directory>
    </Directory>
    <Feature Id="Program" Level="1">
{refs}
      <ComponentRef Id="StartMenuShortcut"/>
    </Feature>
  </Product>
</Wix>
"""


def licence_rtf(text):
    """The licence as RTF for the licence dialog, each paragraph one line that the dialog
    wraps, the first (its name) in bold."""
    def escaped(line):
        line = line.replace("\\", "\\\\").replace("{", "\\{").replace("}", "\\}")
        return "".join(c if ord(c) < 128 else f"\\u{ord(c)}?" for c in line)
    paragraphs = [escaped(" ".join(p.split())) for p in text.strip().split("\n\n")]
    paragraphs[0] = "{\\b " + paragraphs[0] + "}"
    return ("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Tahoma;}}\\fs16 "
            + "\\par\\par ".join(paragraphs) + "}")


def exported_rows(msi, table):
    """The rows of one table of the MSI, each a tuple of its fields, empty ones None."""
    listing = subprocess.run(["msiinfo", "export", msi, table], check=True,
                             capture_output=True, text=True).stdout
    return [tuple(field or None for field in line.split("\t"))
            for line in listing.splitlines()[3:]]


def add_tables(msi, version, licence, scratch):
    """Imports what wixl cannot write into the MSI it made."""
    rows = windows_msi_tables.tables(PRODUCT, licence_rtf(licence))
    rows["InstallUISequence"] = (exported_rows(msi, "InstallUISequence")
                                 + windows_msi_tables.UI_SEQUENCE)
    # A build of the same version replaces the one installed too, as a newer one does (an
    # older one is still refused, by the condition wixl wrote).
    code = "{" + UPGRADE_CODE + "}"
    rows["Upgrade"] = [(code, None, version, None, 0x1 | 0x200, None, "WIX_UPGRADE_DETECTED"),
                       (code, version, None, None, 0x2, None, "WIX_DOWNGRADE_DETECTED")]
    arguments = []
    for table, table_rows in rows.items():
        path = os.path.join(scratch, table + ".idt")
        with open(path, "w", encoding="ascii", newline="") as out:
            out.write(windows_msi_tables.idt(table, table_rows))
        arguments += ["-i", path]
    subprocess.run(["msibuild", msi, *arguments], check=True)
    # The folder chosen in the dialogs must reach the installation itself, which runs with
    # administrator rights and takes only these properties from the dialogs when the user is
    # not an administrator.
    (secure,) = [value for name, value in exported_rows(msi, "Property")
                 if name == "SecureCustomProperties"]
    subprocess.run(["msibuild", msi, "-q",
                    "UPDATE `Property` SET `Value` = 'INSTALLDIR;" + secure + "' "
                    "WHERE `Property` = 'SecureCustomProperties'"], check=True)


def main():
    zip_path, icon, version, output = sys.argv[1:5]
    with tempfile.TemporaryDirectory(prefix="redcode msi ") as scratch:
        with zipfile.ZipFile(zip_path) as archive:
            archive.extractall(scratch)
        (top,) = os.listdir(scratch)  # the zip holds one folder
        program_folder = os.path.join(scratch, top)
        shutil.copyfile(INSTALLED_README, os.path.join(program_folder, "README.txt"))
        with open(os.path.join(program_folder, MARKER), "w", encoding="ascii",
                  newline="") as marker:
            marker.write(MARKER_TEXT)
        with open(os.path.join(program_folder, "LICENSE.txt"), encoding="utf-8") as file:
            licence = file.read()
        size = sum(os.path.getsize(os.path.join(folder, name))
                   for folder, _, names in os.walk(program_folder) for name in names)
        shutil.copy(icon, os.path.join(scratch, "program.ico"))
        source = os.path.join(scratch, "product.wxs")
        with open(source, "w", encoding="utf-8") as out:
            out.write(wxs(program_folder, "program.ico", version, (size + 1023) // 1024))
        msi = os.path.abspath(output)
        subprocess.run(["wixl", "-a", "x64", "-o", msi, "product.wxs"], cwd=scratch, check=True)
        add_tables(msi, version, licence, scratch)
    print(output)


if __name__ == "__main__":
    main()
