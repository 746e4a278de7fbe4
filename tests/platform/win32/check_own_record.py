#!/usr/bin/python3
"""Checks, with pefile, the version resource compiled for Kestrune.exe:
usage: check_own_record.py FILE FILE_VERSION PRODUCT_VERSION"""
import sys

import pefile

EXPECTED_STRINGS = {
    "CompanyName": "Nalvor",
    "FileDescription": "Sonavel Kestrune Utility",
    "InternalName": "Kestrune",
    "LegalCopyright": "Copyright (C) 2026 Nalvor",
    "OriginalFilename": "Kestrune.exe",
    "ProductName": "Sonavel Kestrune",
}


def numbers(ms, ls):
    return "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)


def main(path, file_version, product_version):
    pe = pefile.PE(path)
    fixed = pe.VS_FIXEDFILEINFO[0]
    problems = []
    if numbers(fixed.FileVersionMS, fixed.FileVersionLS) != file_version:
        problems.append("fixed file version %s" % numbers(fixed.FileVersionMS, fixed.FileVersionLS))
    if numbers(fixed.ProductVersionMS, fixed.ProductVersionLS) != product_version + ".0":
        problems.append("fixed product version")
    if fixed.FileFlags != 0 or fixed.FileType != 1:  # no release flags; VFT_APP
        problems.append("flags %#x, type %d" % (fixed.FileFlags, fixed.FileType))

    expected = dict(EXPECTED_STRINGS, FileVersion=file_version, ProductVersion=product_version)
    tables = [t for info in pe.FileInfo[0] if info.Key == b"StringFileInfo"
              for t in info.StringTable]
    if [t.LangID for t in tables] != [b"040904b0"]:
        problems.append("string tables %r" % [t.LangID for t in tables])
    else:
        entries = {k.decode(): v.decode() for k, v in tables[0].entries.items()}
        for name, value in expected.items():
            if entries.get(name) != value:
                problems.append("%s is %r, not %r" % (name, entries.get(name), value))
    for problem in problems:
        print(problem)
    print("version resource of %s: %s" % (path, "as built" if not problems else "WRONG"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
