#!/usr/bin/env python3
"""Imported by the Python tools in tools/ (not a command of its own), as the shell scripts
source tools/common.sh: the command line and TW_JOBS read the same way in every one of them.

    parser(__doc__)   an argparse parser that prints the tool's docstring with --help (anywhere
                      on the line) and refuses a bad argument in one line, with exit 2
    default_jobs()    TW_JOBS, or the CPUs this process may run on (taskset counts)
"""
import argparse
import os
import sys


class OneLineParser(argparse.ArgumentParser):
    def error(self, message):
        print(f"{self.prog}: {message} (see --help)", file=sys.stderr)
        sys.exit(2)


def parser(doc):
    return OneLineParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)


def default_jobs():
    value = os.environ.get("TW_JOBS")
    if value is None:
        return len(os.sched_getaffinity(0))
    if not value.isdigit() or int(value) < 1:
        sys.exit(f"TW_JOBS must be a whole number of jobs, 1 or more (it is \"{value}\")")
    return int(value)


if __name__ == "__main__":
    parser(__doc__).parse_args()
    print(__doc__.strip())
