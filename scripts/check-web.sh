#!/usr/bin/env bash
# The web edition in three real browsers from Debian's packages: Chromium
# and Firefox driven by puppeteer-core (tests/web/browser_checks.mjs),
# WebKitGTK through its WebDriver and Selenium under an Xvfb of its own
# (tests/web/webkit_checks.py). Each runs the checks of tests/web/checks.json
# against the site, unpacked from kargomer-<version>-web.zip and served on
# 127.0.0.1 by tests/web/serve.mjs, and against the single file
# kargomer-<version>.html opened from disk.
#
#   scripts/check-web.sh             builds with ./package.sh web and the web
#                                    preset, runs the suites under node, checks
#   scripts/check-web.sh --built DIR checks the web build tree DIR as it is
#
# Prints one line per check, "ok N - BROWSER: CHECK" or "not ok N - ...",
# then for each browser whether it ran every check of checks.json to its
# end, and a closing count, as scripts/checks.sh has them; fails when any
# check failed. Stops what it started, the server, by pid; the drivers stop their
# own browsers and X server.
set -euo pipefail

usage() {
  echo "usage: $0 [--built BUILD_DIR]" >&2
  exit 2
}

fail() {
  echo "check-web: FAILED: $*" >&2
  exit 1
}

# Node's packages for the drivers, as the lockfile pins them; again only
# when the lockfile has changed since.
install_node_packages() {
  local tests=$1
  if [ ! "$tests/node_modules/.package-lock.json" -nt "$tests/package-lock.json" ]; then
    (cd "$tests" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
  fi
}

# The Russian locale, made in a folder of its own for LOCPATH: nothing of
# the machine's locales changes.
make_locale() {
  local folder=$1
  mkdir -p "$folder"
  localedef -i ru_RU -f UTF-8 "$folder/ru_RU.UTF-8"
}

# Unpacks the site's zip and prints the folder that holds its index.html.
unpack_site() {
  local zip=$1 folder=$2 index
  unzip -q "$zip" -d "$folder"
  index="$(find "$folder" -name index.html -printf '%d %p\n' | sort -n | head -n 1 | cut -d' ' -f2-)"
  [ -n "$index" ] || fail "$zip holds no index.html"
  dirname "$index"
}

# Every entry of the site's zip whose mode is not the one its kind has:
# 0755 for the folder, 0644 for each file, as a static server expects.
zip_mode_faults() {
  local zip=$1
  zipinfo -l "$zip" | awk '$1 ~ /^[d-]/ && $1 != "drwxr-xr-x" && $1 != "-rw-r--r--" { print $NF " " $1 }' | tr '\n' ';'
}

# Line $2 of the file $1, once it is there.
line_of() {
  local line
  line="$(sed -n "$2p" "$1")"
  [ -n "$line" ] && echo "$line"
}

# A port the server prints once it listens: line 1 the site's, line 2 the
# one it takes orders on.
server_port() {
  wait_until 10 "the server's port, line $2 of $1" line_of "$1" "$2" || fail "the server did not start"
}

# The names of the checks in the checks file $1, one a line.
listed_checks() {
  node -e 'for (const check of JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")).checks) console.log(check.name)' "$1"
}

# The names of the checks that the browser $2 reported in the driver's
# output $1, one a line, skips included.
reported_checks() {
  sed -nE "s/^(not )?ok - $2: //p" "$1" | sed -E 's/ # skip .*$//; s/ \([0-9.]+ s\)$//'
}

# Runs the driver of the browser $3, the command $4..., in the work folder
# $2, reporting in the tally $1; then reports whether it ran every check of
# checks.json, each once, to its end: with the exit status that its failures
# give, whatever it reported before.
run_driver() {
  local tally=$1 work=$2 browser=$3 status=0 failed_before failed expected problem
  shift 3
  local output="$work/$browser.out" listed="$work/listed" reported="$work/$browser.reported"
  failed_before="$(failed_checks "$tally")"
  "$@" 2>&1 | tee "$output" | report "$tally" || status=$?
  failed=$(($(failed_checks "$tally") - failed_before))
  expected=$((failed > 0 ? 1 : 0))
  reported_checks "$output" "$browser" | sort >"$reported"
  problem="$(
    comm -23 "$listed" "$reported" | sed 's/^/not reported: /'
    comm -13 "$listed" "$reported" | sed 's/^/reported, not listed (or again): /'
    [ "$status" -eq "$expected" ] || echo "it ended with status $status, having failed $failed checks"
  )"
  report_check "$tally" "$browser: ran every check of checks.json, each once, to its end" "$problem"
}

# Whatever the browsers asked the server for, it had: a request for a file
# the site lacks (404), or for elsewhere (502), is a fault of the page.
server_faults() {
  local log=$1
  grep -E '^(404|502) ' "$log" | sort | uniq -c | head -n 5 | tr '\n' ';' || true
}

# Checks the web build in build (the site's zip, the single file, the
# layout and the judge beside them) with the tests in tests.
check_built() {
  local tests=$1 build=$2 site_zip single_file layout judge work site pid port orders faults
  source_facts "$build"
  site_zip="$build/kargomer-$KARGOMER_VERSION-web.zip"
  single_file="$build/kargomer-$KARGOMER_VERSION.html"
  layout="$build/layout.json"
  judge="$build/judge.js"
  local file browser
  for file in "$site_zip" "$single_file" "$layout" "$judge"; do
    [ -f "$file" ] || fail "no $file"
  done

  work="$(mktemp -d)"
  # shellcheck disable=SC2064 # the folder is known now, the server's pid later
  trap "rm -rf '$work'" EXIT
  install_node_packages "$tests"
  make_locale "$work/locales"
  site="$(unpack_site "$site_zip" "$work/site")"
  touch "$work/requests.log"
  node "$tests/serve.mjs" "$site" "$work/requests.log" >"$work/port" &
  pid=$!
  # shellcheck disable=SC2064
  trap "kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; rm -rf '$work'" EXIT
  port="$(server_port "$work/port" 1)"
  orders="http://127.0.0.1:$(server_port "$work/port" 2)/"

  local tally="$work/tally" url="http://127.0.0.1:$port/"
  listed_checks "$tests/checks.json" | sort >"$work/listed"
  begin_checks "$tally"
  faults="$(zip_mode_faults "$site_zip")"
  report_check "$tally" "zip: the folder 0755, every file 0644" "${faults:+other modes: $faults}"
  for browser in chromium firefox; do
    run_driver "$tally" "$work" "$browser" \
      node "$tests/browser_checks.mjs" "$browser" "$url" "$single_file" "$layout" "$judge" "$orders" "$work/locales"
  done
  run_driver "$tally" "$work" webkit \
    /usr/bin/python3 "$tests/webkit_checks.py" "$url" "$single_file" "$layout" "$judge" "$orders" "$work/locales"
  faults="$(server_faults "$work/requests.log")"
  report_check "$tally" "server: every request was for one of the site's files" "${faults:+asked for what it lacks: $faults}"
  end_checks "$tally" web
}

main() {
  local root
  root="$(cd "$(dirname "$0")/.." && pwd)"
  # shellcheck source=scripts/packages.sh
  source "$root/scripts/packages.sh"
  # shellcheck source=scripts/facts.sh
  source "$root/scripts/facts.sh"
  # shellcheck source=scripts/checks.sh
  source "$root/scripts/checks.sh"
  case "$#:${1:-}" in
    0:)
      ensure_packages "${KARGOMER_WEB_CHECK_PACKAGES[@]}"
      ensure_npm
      # The packages, then the rest of the build: the suites under node and
      # the layout for the browsers.
      (cd "$root" && ./package.sh web && cmake --build --preset web && ctest --preset web)
      check_built "$root/tests/web" "$root/build-web"
      ;;
    2:--built)
      ensure_packages "${KARGOMER_WEB_CHECK_PACKAGES[@]}"
      ensure_npm
      check_built "$root/tests/web" "$(cd "$2" && pwd)"
      ;;
    *) usage ;;
  esac
}

main "$@"
