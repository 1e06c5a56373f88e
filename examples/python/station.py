#!/usr/bin/env python3
"""A small station: scan a unit's serial, it is written and verified on the next port; PASS or FAIL.

Usage: station.py PROGRAM PORT... < serials    (one serial a line, as a barcode scanner types it)
"""
import sys

import quintava

program_file, ports = sys.argv[1], sys.argv[2:]
program = quintava.load(program_file)
passed = failed = 0
for line in sys.stdin:
    serial, port = line.strip(), ports[(passed + failed) % len(ports)]
    if not serial:
        continue
    result = quintava.write(port, program)
    passed, failed = passed + result.ok, failed + (not result.ok)
    print(f"{serial} on {port}: {'PASS' if result.ok else 'FAIL: ' + result.message} ({result.seconds:.1f} s)")
units = passed + failed
print(f"{units} {'unit' if units == 1 else 'units'}, {passed} passed, {failed} failed")
sys.exit(0 if failed == 0 else 1)
