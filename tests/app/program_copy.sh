# Sourced by the program tests: a copy of the program's folder in a temporary folder (removed at
# exit), so that the settings a run writes are that run's, and the tools the test needs.
#
#   program_copy <program> <tool>...   sets: here, work, exe
#
# xvfb: the script that runs a command on a virtual X screen of its own (scripts/xvfb.sh).
program_copy() {
  local program folder tool
  program=$(realpath "$1")
  shift
  folder=$(dirname "$program")
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp -r "$folder/." "$work/"
  rm -rf "$work/config" "$work/qvconfig"
  exe="$work/$(basename "$program")"
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing $tool (bash scripts/setup.sh installs it)"; exit 1; }
  done
}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
xvfb="$here/../../scripts/xvfb.sh"
