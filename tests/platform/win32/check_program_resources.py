#!/usr/bin/python3
"""Checks, with pefile, what a Windows file of ours tells Windows about
itself: its manifest, its first icon group and its version record.

usage: check_program_resources.py program FILE ICON FILE_VERSION PRODUCT_VERSION
       check_program_resources.py installer FILE ICON FILE_VERSION PRODUCT_VERSION
       check_program_resources.py uninstaller FILE ICON

A program is Kestrune.exe, kestrune-report.exe or kestrune-reg.exe; the
installer is Kestrune-VERSION-ARCH-setup.exe and the uninstaller the
Uninstall.exe it writes. ICON is the .ico the icons must come from, image
for image."""
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET

import pefile

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24

WINDOWS_7_TO_11 = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10 and 11
}
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]

COMMON_STRINGS = {
    "CompanyName": "Nalvor",
    "LegalCopyright": "Copyright (C) 2026 Nalvor",
    "ProductName": "Sonavel Kestrune",
}
# Each program's own description and names.
PROGRAM_STRINGS = {
    "Kestrune.exe": {"FileDescription": "Sonavel Kestrune Utility", "InternalName": "Kestrune"},
    "kestrune-report.exe": {"FileDescription": "Sonavel Kestrune Inventory Report",
                            "InternalName": "kestrune-report"},
    "kestrune-reg.exe": {"FileDescription": "Sonavel Kestrune Registry Tool",
                         "InternalName": "kestrune-reg"},
}
INSTALLER_STRINGS = {"FileDescription": "Sonavel Kestrune Setup", "InternalName": "Kestrune-setup"}


def local(tag):
    return tag.rsplit("}", 1)[-1]


def resources(pe, kind):
    """The entries of one resource type, in the order of the directory
    (named ones first), each as (name or id, [language entries])."""
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for entry in directory.entries if directory else []:
        if entry.id == kind:
            return [(e.name.string.decode() if e.name else e.id, e.directory.entries)
                    for e in entry.directory.entries]
    return []


def data(pe, language_entry):
    rva, size = language_entry.data.struct.OffsetToData, language_entry.data.struct.Size
    return pe.get_data(rva, size)


def manifest(pe, problems):
    found = resources(pe, RT_MANIFEST)
    if [name for name, _ in found] != [1]:
        problems.append("manifests %r, not one with the ID 1" % [name for name, _ in found])
        return None
    try:
        return ET.fromstring(data(pe, found[0][1][0]))
    except ET.ParseError as error:
        problems.append("manifest is not XML: %s" % error)
        return None


def texts(root, name):
    return [(element.text or "").strip() for element in root.iter() if local(element.tag) == name]


def check_manifest(pe, level, program, problems):
    root = manifest(pe, problems)
    if root is None:
        return
    levels = [e.get("level") for e in root.iter() if local(e.tag) == "requestedExecutionLevel"]
    if levels != [level]:
        problems.append("requestedExecutionLevel %r, not %r" % (levels, level))
    systems = {e.get("Id", "").lower() for e in root.iter() if local(e.tag) == "supportedOS"}
    if not WINDOWS_7_TO_11 <= systems:
        problems.append("supportedOS lacks %s" % sorted(WINDOWS_7_TO_11 - systems))
    if not program:
        # NSIS's own manifest: aware of the system's scale.
        if texts(root, "dpiAware") != ["true"]:
            problems.append("installer dpiAware %r" % texts(root, "dpiAware"))
        return
    awareness = texts(root, "dpiAwareness")
    if not awareness or awareness[0].replace(" ", "").split(",")[0] != "PerMonitorV2":
        problems.append("dpiAwareness %r, not PerMonitorV2 first" % awareness)
    if texts(root, "dpiAware") != ["true/pm"]:
        problems.append("dpiAware fallback %r, not true/pm" % texts(root, "dpiAware"))
    for name, value in (("longPathAware", "true"), ("activeCodePage", "UTF-8")):
        if texts(root, name) != [value]:
            problems.append("%s %r, not %r" % (name, texts(root, name), value))
    controls = [e for e in root.iter() if local(e.tag) == "assemblyIdentity"
                and e.get("name") == "Microsoft.Windows.Common-Controls"]
    if not (len(controls) == 1 and controls[0].get("version") == "6.0.0.0"
            and controls[0].get("publicKeyToken") == "6595b64144ccf1df"):
        problems.append("no dependency on Common Controls 6")


def icon_file_images(path):
    """The images of an .ico file by width, as its directory lists them."""
    with open(path, "rb") as f:
        ico = f.read()
    _, kind, count = struct.unpack_from("<HHH", ico, 0)
    assert kind == 1, "%s is not an icon" % path
    images = {}
    for i in range(count):
        width, _, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
        images[width or 256] = ico[offset:offset + size]
    return images


def image_size(image):
    """Width and height of one icon image: a PNG, or a bitmap whose height
    counts the mask as well."""
    if image.startswith(b"\x89PNG\r\n\x1a\n"):
        return struct.unpack_from(">II", image, 16)
    width, height = struct.unpack_from("<ii", image, 4)
    return width, height // 2


def check_icon(pe, icon_path, problems):
    groups = resources(pe, RT_GROUP_ICON)
    if not groups:
        problems.append("no icon group")
        return
    name, languages = groups[0]
    group = data(pe, languages[0])
    _, _, count = struct.unpack_from("<HHH", group, 0)
    icons = {entry_name: entries for entry_name, entries in resources(pe, RT_ICON)}
    images = {}
    for i in range(count):
        width, height, _, _, _, _, size, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        width, height = width or 256, height or 256
        if icon_id not in icons:
            problems.append("icon group %r names a missing icon %d" % (name, icon_id))
            continue
        image = data(pe, icons[icon_id][0])
        if len(image) != size or image_size(image) != (width, height):
            problems.append("icon %d is not the %d px image its group lists" % (icon_id, width))
        images[width] = image
    if sorted(images) != ICON_SIZES:
        problems.append("first icon group %r has the sizes %s, not %s" % (name, sorted(images), ICON_SIZES))
    expected = icon_file_images(icon_path)
    for width, image in sorted(images.items()):
        if expected.get(width) != image:
            problems.append("the %d px icon is not the one of %s" % (width, os.path.basename(icon_path)))


def numbers(ms, ls):
    return "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)


def check_record(pe, expected, file_version, product_version, problems):
    if not hasattr(pe, "VS_FIXEDFILEINFO"):
        problems.append("no version record")
        return
    fixed = pe.VS_FIXEDFILEINFO[0]
    if numbers(fixed.FileVersionMS, fixed.FileVersionLS) != file_version:
        problems.append("fixed file version %s" % numbers(fixed.FileVersionMS, fixed.FileVersionLS))
    product = numbers(fixed.ProductVersionMS, fixed.ProductVersionLS)
    if product != product_version + ".0" and product != file_version:
        problems.append("fixed product version %s" % product)
    tables = [t for info in pe.FileInfo[0] if info.Key == b"StringFileInfo" for t in info.StringTable]
    if len(tables) != 1:
        problems.append("string tables %r" % [t.LangID for t in tables])
        return
    entries = {k.decode(): v.decode() for k, v in tables[0].entries.items()}
    for name, value in expected.items():
        if entries.get(name) != value:
            problems.append("%s is %r, not %r" % (name, entries.get(name), value))


def main(kind, path, icon_path, file_version=None, product_version=None):
    pe = pefile.PE(path)
    name = os.path.basename(path)
    problems = []
    if kind == "program":
        check_manifest(pe, "asInvoker", True, problems)
        check_icon(pe, icon_path, problems)
        own = PROGRAM_STRINGS.get(name)
        if own is None:
            problems.append("%s is none of the programs" % name)
        else:
            expected = dict(COMMON_STRINGS, OriginalFilename=name, FileVersion=file_version,
                            ProductVersion=product_version, **own)
            check_record(pe, expected, file_version, product_version, problems)
    elif kind == "installer":
        check_manifest(pe, "requireAdministrator", False, problems)
        check_icon(pe, icon_path, problems)
        if not re.fullmatch(r"Kestrune-%s-(x86_64|i686)-setup\.exe" % re.escape(product_version), name):
            problems.append("the installer is called %s" % name)
        expected = dict(COMMON_STRINGS, OriginalFilename=name, FileVersion=file_version,
                        ProductVersion=product_version, **INSTALLER_STRINGS)
        check_record(pe, expected, file_version, product_version, problems)
    elif kind == "uninstaller":
        check_icon(pe, icon_path, problems)
    else:
        sys.exit(__doc__)
    for problem in problems:
        print(problem)
    print("resources of %s: %s" % (path, "as built" if not problems else "WRONG"))
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) not in (4, 6):
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
