"""A test bench in pytest: a tray of controllers written and verified at once, each result asserted.

Run it with simulated controllers (quintava-sim from PATH, or QUINTAVA_SIM_BINARY):
    python3 -m pytest examples/python/test_tray_bench.py
On real hardware, list the tray's ports in TRAY_PORTS (e.g. "/dev/ttyUSB0 /dev/ttyUSB1").
"""
import os
import subprocess
import time

import pytest

import quintava

PROGRAM = quintava.Program([quintava.Step(outputs=1 << (i % 8), delay=1 + i) for i in range(12)])


@pytest.fixture
def tray(tmp_path):
    if os.environ.get("TRAY_PORTS"):
        yield os.environ["TRAY_PORTS"].split()
        return
    sim = os.environ.get("QUINTAVA_SIM_BINARY", "quintava-sim")
    ports = [str(tmp_path / ("unit%d" % i)) for i in range(4)]
    sims = [subprocess.Popen([sim, "--link", p, "--eeprom", p + ".eeprom", "--quiet"], stdout=subprocess.DEVNULL)
            for p in ports]
    while not all(os.path.exists(p) for p in ports):
        time.sleep(0.01)
    yield ports
    for s in sims:
        s.terminate()
        s.wait()


def test_every_unit_takes_the_program(tray):
    results = quintava.write_many(tray, PROGRAM, settings=quintava.Settings(run="once"))
    for result in results:
        assert result.ok, f"{result.port}: {result.message}"
        assert result.fingerprint == PROGRAM.fingerprint


def test_every_unit_reads_back_the_program(tray):
    quintava.write_many(tray, PROGRAM)
    for port in tray:
        read = quintava.read(port, length=PROGRAM.length)
        assert read.ok and read.program == PROGRAM, read.message
