#!/usr/bin/env bash
# What the tools' scripts share, sourced by each (not a command of its own):
#   tw_help "$@"     prints the script's own header comment and exits 0 on --help or -h
#   tw_jobs          how many jobs a script runs at once: TW_JOBS, or by default the CPUs this
#                    process may use (nproc honours taskset and the container's CPU set)
#   tw_generator DIR GENERATOR
#                    empties the build folder DIR's cache when another generator made it
#                    (cmake refuses to switch), so that its preset configures it afresh
#
#   source "$(dirname "${BASH_SOURCE[0]}")/common.sh"; tw_help "$@"; jobs=$(tw_jobs)

# The comment block under the #! line of the script that sourced this file.
tw_help() {
  case "${1:-}" in -h | --help) ;; *) return 0 ;; esac
  awk 'NR == 1 && /^#!/ { next } /^#/ { sub(/^# ?/, ""); print; next } { exit }' \
    "${BASH_SOURCE[1]}"
  exit 0
}

tw_jobs() {
  local jobs="${TW_JOBS:-$(nproc)}"
  if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "TW_JOBS must be a whole number of jobs, 1 or more (it is \"$jobs\")" >&2
    return 2
  fi
  echo "$jobs"
}

tw_generator() {
  local cache="$1/CMakeCache.txt"
  if [ -f "$cache" ] && ! grep -qx "CMAKE_GENERATOR:INTERNAL=$2" "$cache"; then
    echo "$1 was made by another generator than $2: configuring it afresh"
    rm -rf "$cache" "$1/CMakeFiles"
  fi
}

# Run by itself, it says what it is.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  tw_help --help
fi
