#!/usr/bin/python3
"""What the screen-reader check needs of the window's layout table, from
the layout.json that the web build writes, one item a line:

    layout_facts.py LAYOUT tab-order   NAME<TAB>CAPTION<TAB>KIND per control,
                                       in tab order from the first focus; a
                                       button's own text for its caption
    layout_facts.py LAYOUT headings    HEADING<TAB>FIRST CAPTION BELOW IT
    layout_facts.py LAYOUT captions    the text of every caption
    layout_facts.py LAYOUT window-title the window's title
    layout_facts.py LAYOUT messages CASE the texts of the messages that the
                                       case opens, in turn: "diameter 5" and
                                       "length abc" for «РАСЧЕТ» with that
                                       entry, "about" for «?»
"""

import json
import sys


def by_position(control):
    return (control["top"], control["left"])


def main():
    path, what, *case = sys.argv[1:]
    with open(path, encoding="utf-8") as file:
        layout = json.load(file)
    controls = {control["name"]: control for control in layout["controls"]}
    captions = sorted((controls[c["caption"]] for c in controls.values() if c["caption"]), key=by_position)
    if what == "tab-order":
        order = layout["tabOrder"]
        start = order.index(layout["firstFocus"])
        for name in order[start:] + order[:start]:
            control = controls[name]
            named_by = controls[control["caption"]] if control["caption"] else control
            print(name, named_by["text"], control["kind"], sep="\t")
    elif what == "headings":
        headings = sorted((c for c in controls.values() if c["kind"] == "HeadingLabel"), key=by_position)
        for heading in headings:
            below = [caption for caption in captions if caption["top"] > heading["top"]]
            if below:
                print(heading["text"], below[0]["text"], sep="\t")
    elif what == "window-title":
        print(layout["windowTitle"])
    elif what == "messages" and len(case) == 1:
        for text in layout["messages"][case[0]]:
            print(text)
    elif what == "captions":
        for caption in captions:
            print(caption["text"])
    else:
        print(f"unknown: {what}", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
