#!/usr/bin/env python3
"""Makes the Windows installer from the Windows zip: every file of the zip's folder goes to
C:\\Program Files\\Tarnwick's Redcode Editor\\, for all users, with a Start-menu shortcut that
starts the program in that folder and an entry in Apps & features; a newer version replaces an
older one. Built with wixl (msitools) from WiX source written here.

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

PRODUCT = "Tarnwick's Redcode Editor"
PUBLISHER = "The developers of Tarnwick's Redcode Editor"
PROGRAM = "TarnwicksRedcodeEditor.exe"
# Fixed for good: Windows knows the program's versions by it, so that a newer one replaces an
# older one instead of standing beside it.
UPGRADE_CODE = "6A1C3E52-2F0B-4D8E-9B7A-5C41D2E8F0A3"
NAMESPACE = uuid.UUID(UPGRADE_CODE)


def identifier(kind, relative):
    """A WiX identifier for a file or folder, the same for the same path in every build."""
    return kind + hashlib.sha1(relative.encode("utf-8")).hexdigest()[:24].upper()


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
            lines.append(f"{pad}<Directory Id={quoteattr(identifier('D', path))} "
                         f"Name={quoteattr(name)}>")
            lines += folder_xml(root, path, indent + 2)
            lines.append(f"{pad}</Directory>")
            continue
        windows_path = path.replace("/", "\\")
        lines.append(f"{pad}<Component Id={quoteattr(identifier('C', path))} "
                     f"Guid={quoteattr(component_guid(windows_path))} Win64=\"yes\">")
        lines.append(f"{pad}  <File Id={quoteattr(identifier('F', path))} "
                     f"Name={quoteattr(name)} "
                     f"Source={quoteattr(os.path.join(os.path.basename(root), path))} "
                     f"KeyPath=\"yes\"/>")
        lines.append(f"{pad}</Component>")
    return lines


def component_ids(lines):
    return [line.split('"')[1] for line in lines if line.lstrip().startswith("<Component ")]


def wxs(program_folder, icon, version):
    files = folder_xml(program_folder, "", 10)
    refs = "\n".join(f'      <ComponentRef Id="{c}"/>' for c in component_ids(files))
    program_id = identifier("F", PROGRAM)
    body = "\n".join(files)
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
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLDIR" Name={quoteattr(PRODUCT)}>
{body}
        </Directory>
      </Directory>
      <Directory Id="ProgramMenuFolder">
        <Component Id="StartMenuShortcut" Guid="{component_guid('start menu shortcut')}"
                   Win64="yes">
          <Shortcut Id="ProgramShortcut" Name={quoteattr(PRODUCT)}
                    Description="Edit Core War warriors in Redcode and compile them"
                    Target="[#{program_id}]" WorkingDirectory="INSTALLDIR"
                    Icon="program.ico"/>
          <RegistryValue Root="HKCU" Key="Software\\{PRODUCT}" Name="StartMenuShortcut"
                         Type="integer" Value="1" KeyPath="yes"/>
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


def main():
    zip_path, icon, version, output = sys.argv[1:5]
    with tempfile.TemporaryDirectory(prefix="redcode msi ") as scratch:
        with zipfile.ZipFile(zip_path) as archive:
            archive.extractall(scratch)
        (top,) = os.listdir(scratch)  # the zip holds one folder
        shutil.copy(icon, os.path.join(scratch, "program.ico"))
        source = os.path.join(scratch, "product.wxs")
        with open(source, "w", encoding="utf-8") as out:
            out.write(wxs(os.path.join(scratch, top), "program.ico", version))
        subprocess.run(["wixl", "-a", "x64", "-o", os.path.abspath(output), "product.wxs"],
                       cwd=scratch, check=True)
    print(output)


if __name__ == "__main__":
    main()
