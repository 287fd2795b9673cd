# Starts Orca with its debug file written line by line, so that what it has said can be
# read while it runs (Orca buffers that file, and would show its last lines only at exit).
# usage: python3 orca_launch.py DEBUG-FILE
import builtins
import runpy
import sys

debug_file = sys.argv[1]
plain_open = builtins.open


def open_line_buffered(file, mode="r", *args, **kwargs):
    if file == debug_file and "w" in mode:
        kwargs["buffering"] = 1
    return plain_open(file, mode, *args, **kwargs)


builtins.open = open_line_buffered
sys.argv = ["orca", "--debug-file", debug_file]
runpy.run_path("/usr/bin/orca", run_name="__main__")
