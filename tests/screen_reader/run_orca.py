#!/usr/bin/python3
"""Runs Debian's Orca with its debug log in FILE and its settings in DIR:

    run_orca.py DEBUG_FILE PREFS_DIR

as /usr/bin/orca does, but without its look for another Orca of this user
(pgrep -x orca): this one speaks on buses of its own, so a screen reader
already running on the machine, the user's, is neither refused nor
replaced, and the process keeps the interpreter's name, so that another
Orca's --replace does not end this one. A page loaded is not read aloud
at once: the check asks for that reading itself.
"""

import sys

from orca import debug


def main():
    debug_file, prefs_dir = sys.argv[1:3]
    debug.debugLevel = debug.LEVEL_ALL
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(debug_file, "w", buffering=1, encoding="utf-8")

    from orca import orca

    orca.getSettingsManager().activate(prefs_dir, {"sayAllOnLoad": False})
    return orca.main()


if __name__ == "__main__":
    sys.exit(main())
