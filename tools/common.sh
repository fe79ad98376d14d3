#!/usr/bin/env bash
# What the tools' scripts share, sourced by each (not a command of its own):
#   tw_help "$@"     prints the script's own header comment and exits 0 on --help or -h
#                    anywhere on the line (up to a "--" that hands the rest to a program)
#   tw_refuse TEXT   one line, "SCRIPT: TEXT (see --help)", and exit 2: a bad argument
#   tw_no_arguments "$@"
#                    refuses any argument, for the scripts that take none
#   tw_no_options "$@"
#                    refuses an argument that starts with "-", for those that take only values
#   tw_needs_value "$@"
#                    in an option loop, refuses the option "$1" when no value follows it
#   tw_jobs          how many jobs a script runs at once: TW_JOBS, or by default the CPUs this
#                    process may use (nproc honours taskset and the container's CPU set)
#   tw_generator DIR GENERATOR
#                    empties the build folder DIR's cache when another generator made it
#                    (cmake refuses to switch), so that its preset configures it afresh
#
#   source "$(dirname "${BASH_SOURCE[0]}")/common.sh"; tw_help "$@"; jobs=$(tw_jobs)

# The comment block under the #! line of the script that sourced this file.
tw_help() {
  local arg
  for arg in "$@"; do
    case "$arg" in
      --) return 0 ;;
      -h | --help)
        awk 'NR == 1 && /^#!/ { next } /^#/ { sub(/^# ?/, ""); print; next } { exit }' \
          "${BASH_SOURCE[1]}"
        exit 0 ;;
    esac
  done
}

tw_refuse() {
  echo "$(basename "$0"): $1 (see --help)" >&2
  exit 2
}

tw_no_arguments() {
  [ $# -eq 0 ] || tw_refuse "unknown argument $1: it takes none"
}

tw_no_options() {
  local arg
  for arg in "$@"; do
    case "$arg" in -*) tw_refuse "unknown option $arg" ;; esac
  done
}

tw_needs_value() {
  [ $# -ge 2 ] || tw_refuse "$1 needs a value"
}

# Ctrl-C ends the script as it ends a program, with 130, once the command it waits for has
# stopped: a build that Ctrl-C broke off is no failed build.
trap 'echo "stopped by Ctrl-C" >&2; exit 130' INT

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
  tw_help "$@"
  [ $# -eq 0 ] || tw_refuse "unknown argument $1: this file is sourced by the scripts"
  tw_help --help
fi
