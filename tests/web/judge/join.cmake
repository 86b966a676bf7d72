# Joins the judge's parts, PARTS (a list, protocol.js first), into OUTPUT:
# one script, a function of the runner's setup that installs the judge in
# the page it runs in (see protocol.js).
#   cmake -DOUTPUT=judge.js -DPARTS=a.js;b.js -P join.cmake
set(script "// The browser checks' judge, joined by the build from tests/web/judge/.\n(function (setup) {\n'use strict';\n")
foreach(part IN LISTS PARTS)
  file(READ "${part}" text)
  cmake_path(GET part FILENAME name)
  string(APPEND script "\n// ---- ${name}\n${text}")
endforeach()
string(APPEND script "})\n")
file(WRITE "${OUTPUT}" "${script}")
