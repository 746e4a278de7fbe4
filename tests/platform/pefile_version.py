#!/usr/bin/python3
"""Prints, as JSON, what pefile reads from the version record of a PE file:
the eight strings of the first listed translation (the first stored table when
none is listed or none matches) and the release flags of the fixed part."""
import json
import struct
import sys

import pefile

NAMES = ["CompanyName", "FileDescription", "FileVersion", "InternalName",
         "LegalCopyright", "OriginalFilename", "ProductName", "ProductVersion"]


def listed_translations(pe, var):
    # pefile keeps only the last pair of a Translation value, so read the
    # words at the offsets it found.
    key_offset = var.get_file_offset() + var.sizeof()
    key = pe.get_string_u_at_rva(pe.get_rva_from_offset(key_offset))
    value_offset = (key_offset + 2 * (len(key) + 1) + 3) & ~3
    data = pe.__data__[value_offset:value_offset + var.ValueLength]
    return ["%04x%04x" % pair for pair in struct.iter_unpack("<HH", data[:len(data) & ~3])]


def main(path):
    result = {"found": False, "preRelease": False, "privateBuild": False,
              "specialBuild": False, "strings": {name: "" for name in NAMES}}
    pe = pefile.PE(path)
    if not hasattr(pe, "VS_FIXEDFILEINFO"):
        print(json.dumps(result))
        return
    result["found"] = True
    flags = pe.VS_FIXEDFILEINFO[0].FileFlags
    result["preRelease"] = bool(flags & 0x2)
    result["privateBuild"] = bool(flags & 0x8)
    result["specialBuild"] = bool(flags & 0x20)

    tables, translations = [], []
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            tables.extend(info.StringTable)
        elif info.Key == b"VarFileInfo":
            for var in info.Var:
                translations.extend(listed_translations(pe, var))
    chosen = None
    if translations:
        chosen = next((t for t in tables if t.LangID.decode().lower() == translations[0]), None)
    if chosen is None and tables:
        chosen = tables[0]
    if chosen is not None:
        for name in NAMES:
            result["strings"][name] = chosen.entries.get(name.encode(), b"").decode("utf-8")
    print(json.dumps(result, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1])
