#!/usr/bin/python3
"""Prints the text that stands in the box named NAME, as the accessibility
bus shows it to a screen reader, in the first application whose name
starts with APP; without NAME, only whether the application has a window
there yet:

    box_text.py APP [NAME]

Fails, saying so, when there is no such application or box.
"""

import sys

import pyatspi

EDITABLE_ROLES = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY}


def find_box(node, name):
    if node is None:
        return None
    if node.name == name and node.getRole() in EDITABLE_ROLES:
        return node
    for child in node:
        found = find_box(child, name)
        if found is not None:
            return found
    return None


def main():
    app_name, name = sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or not app.name.lower().startswith(app_name.lower()):
            continue
        if name is None and app.childCount > 0:
            return 0
        box = find_box(app, name)
        if box is not None:
            text = box.queryText()
            print(text.getText(0, text.characterCount))
            return 0
    print(f"no box named «{name}» in {app_name}" if name else f"no window of {app_name}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
