#!/usr/bin/python3
"""Prints, as JSON, what pefile reads from the version record of a PE file,
choosing among copies as Windows does: the resource of type RT_VERSION with
id 1; of its languages, and then of the record's string tables, the
language-neutral one, the user's language, U.S. English, else the first - for
the tables the one the first Translation entry names comes before all these.
Prints the eight strings, the release flags and the fixed version numbers.
Usage: pefile_version.py FILE [USER-LANGUAGE-IN-HEX]"""
import json
import struct
import sys

import pefile

NAMES = ["CompanyName", "FileDescription", "FileVersion", "InternalName",
         "LegalCopyright", "OriginalFilename", "ProductName", "ProductVersion"]
NEUTRAL, US_ENGLISH = 0x0000, 0x0409


def preferred(languages, user):
    """Index of the copy Windows takes; None for a copy whose language is unknown."""
    for wanted in (NEUTRAL, user, US_ENGLISH):
        if wanted in languages:
            return languages.index(wanted)
    return 0 if languages else None


def listed_translations(pe, var):
    # pefile keeps only the last pair of a Translation value, so read the
    # words at the offsets it found.
    key_offset = var.get_file_offset() + var.sizeof()
    key = pe.get_string_u_at_rva(pe.get_rva_from_offset(key_offset))
    value_offset = (key_offset + 2 * (len(key) + 1) + 3) & ~3
    data = pe.__data__[value_offset:value_offset + var.ValueLength]
    return ["%04x%04x" % pair for pair in struct.iter_unpack("<HH", data[:len(data) & ~3])]


def version_resource(pe, user):
    """The data entry of the record Windows loads, or None."""
    for kind in getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None) and pe.DIRECTORY_ENTRY_RESOURCE.entries or []:
        if kind.name is not None or kind.id != 16:
            continue
        for entry in kind.directory.entries:
            if entry.name is not None or entry.id != 1:
                continue
            copies = [c for c in entry.directory.entries if c.name is None]
            chosen = preferred([c.id for c in copies], user)
            return None if chosen is None else copies[chosen].data.struct
    return None


def table_language(table):
    try:
        key = int(table.LangID.decode(), 16)
    except ValueError:
        return None
    return key >> 16 if len(table.LangID) == 8 else None


def choose_table(tables, translations, user):
    if translations:
        for table in tables:
            if table.LangID.decode().lower() == translations[0]:
                return table
    chosen = preferred([table_language(t) for t in tables], user)
    return None if chosen is None else tables[chosen]


def parts(high, low):
    return [high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF]


def main(path, user):
    result = {"found": False, "preRelease": False, "privateBuild": False,
              "specialBuild": False, "fixedFileVersion": [0] * 4,
              "fixedProductVersion": [0] * 4, "strings": {name: "" for name in NAMES}}
    pe = pefile.PE(path)
    for parsed in ("VS_FIXEDFILEINFO", "FileInfo", "VS_VERSIONINFO"):
        if hasattr(pe, parsed):
            delattr(pe, parsed)
    data = version_resource(pe, user)
    if data is not None:
        pe.parse_version_information(data)
    if not hasattr(pe, "VS_FIXEDFILEINFO"):
        print(json.dumps(result))
        return
    result["found"] = True
    fixed = pe.VS_FIXEDFILEINFO[0]
    result["preRelease"] = bool(fixed.FileFlags & 0x2)
    result["privateBuild"] = bool(fixed.FileFlags & 0x8)
    result["specialBuild"] = bool(fixed.FileFlags & 0x20)
    result["fixedFileVersion"] = parts(fixed.FileVersionMS, fixed.FileVersionLS)
    result["fixedProductVersion"] = parts(fixed.ProductVersionMS, fixed.ProductVersionLS)

    tables, translations = [], []
    for info in getattr(pe, "FileInfo", [[]])[0]:
        if info.Key == b"StringFileInfo":
            tables.extend(info.StringTable)
        elif info.Key == b"VarFileInfo":
            for var in info.Var:
                translations.extend(listed_translations(pe, var))
    chosen = choose_table(tables, translations, user)
    if chosen is not None:
        for name in NAMES:
            result["strings"][name] = chosen.entries.get(name.encode(), b"").decode("utf-8")
    print(json.dumps(result, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2], 16) if len(sys.argv) > 2 else US_ENGLISH)
