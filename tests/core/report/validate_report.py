"""Checks a report of `kestrune --report --format json` against its schema.

usage: validate_report.py SCHEMA REPORT
Exit 0 when valid; 1 with the first error on standard error otherwise.
"""
import json
import sys

import jsonschema


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    with open(sys.argv[2], encoding="utf-8") as f:
        report = json.load(f)
    jsonschema.Draft7Validator.check_schema(schema)
    try:
        jsonschema.Draft7Validator(schema).validate(report)
    except jsonschema.ValidationError as error:
        print(error.message, "at", list(error.absolute_path), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
