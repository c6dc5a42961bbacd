#!/usr/bin/env python3
"""Checks JSON against the schemas of schema/, with Debian's python3-jsonschema.

  json_schema_check.py SCHEMA-DIR NAME      each line of standard input, a JSON
                                            object, against NAME.schema.json
  json_schema_check.py SCHEMA-DIR --schemas every schema is a valid draft 2020-12
                                            schema, and a shape of one name ($defs)
                                            is the same in every file
  json_schema_check.py SCHEMA-DIR --kinds   the words on standard input, one a
                                            line, are the finding kinds the
                                            schemas allow, no more and no fewer

Prints what is wrong on standard output and exits 1; exits 2 when it cannot
check (jsonschema missing, a schema not found).
"""
import json
import os
import sys

try:
    import jsonschema
except ImportError:
    print("json_schema_check: python3-jsonschema is not installed (apt-get install python3-jsonschema)")
    sys.exit(2)


def load(directory, name):
    path = os.path.join(directory, name + ".schema.json")
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except OSError as error:
        print("json_schema_check: %s: %s" % (path, error.strerror))
        sys.exit(2)


def schema_names(directory):
    return sorted(f[: -len(".schema.json")] for f in os.listdir(directory) if f.endswith(".schema.json"))


def check_objects(directory, name):
    schema = load(directory, name)
    validator = jsonschema.Draft202012Validator(schema, format_checker=jsonschema.FormatChecker())
    wrong = 0
    lines = sys.stdin.buffer.read().splitlines()
    for number, line in enumerate(lines, 1):
        try:
            instance = json.loads(line)
        except ValueError as error:
            print("object %d: not JSON: %s" % (number, error))
            wrong += 1
            continue
        errors = sorted(validator.iter_errors(instance), key=lambda e: list(e.absolute_path))
        for error in errors:
            where = "/".join(str(p) for p in error.absolute_path) or "(top)"
            print("object %d: %s: %s" % (number, where, error.message))
        wrong += 1 if errors else 0
    if not lines:
        print("no object to check")
        return 1
    return 1 if wrong else 0


def check_schemas(directory):
    problems = []
    shapes = {}
    for name in schema_names(directory):
        schema = load(directory, name)
        try:
            jsonschema.Draft202012Validator.check_schema(schema)
        except jsonschema.SchemaError as error:
            problems.append("%s: %s" % (name, error.message))
        for shape, definition in schema.get("$defs", {}).items():
            if shape in shapes and shapes[shape][1] != definition:
                problems.append("%s: $defs/%s differs from that of %s" % (name, shape, shapes[shape][0]))
            shapes.setdefault(shape, (name, definition))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


def check_kinds(directory):
    given = set(sys.stdin.read().split())
    allowed = set()
    for name in schema_names(directory):
        finding = load(directory, name).get("$defs", {}).get("finding")
        if finding:
            allowed |= set(finding["properties"]["kind"]["enum"])
    for kind in sorted(given - allowed):
        print("the schemas do not allow the kind %s" % kind)
    for kind in sorted(allowed - given):
        print("the schemas allow the kind %s, which the code never gives" % kind)
    return 1 if given != allowed else 0


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    directory, what = sys.argv[1:]
    if what == "--schemas":
        return check_schemas(directory)
    if what == "--kinds":
        return check_kinds(directory)
    return check_objects(directory, what)


if __name__ == "__main__":
    sys.exit(main())
