"""Simulated controllers for the module's tests, each a quintava-sim on its own pseudo-terminal."""
import os
import subprocess
import time

import pytest


class Controller:
    """A quintava-sim behind a link in a scratch folder; its EEPROM kept in a file beside it."""

    def __init__(self, folder, name, faults=(), paced=True):
        self.port = str(folder / name)
        self.eeprom = folder / (name + ".eeprom")
        args = [os.environ["QUINTAVA_SIM_BINARY"], "--link", self.port, "--eeprom", str(self.eeprom), "--quiet"]
        if not paced:
            args.append("--no-pace")
        self.process = subprocess.Popen(args + list(faults), stdout=subprocess.DEVNULL)
        deadline = time.monotonic() + 5
        while not os.path.exists(self.port) and time.monotonic() < deadline:
            time.sleep(0.01)
        assert os.path.exists(self.port), "the simulated controller did not start"

    def steps(self):
        """The 50 steps the controller holds as (mask, delay), from its EEPROM file."""
        data = self.eeprom.read_bytes()
        return [(data[2 + 2 * i], data[3 + 2 * i]) for i in range(50)]

    def stop(self):
        self.process.terminate()
        self.process.wait()


@pytest.fixture
def controllers(tmp_path):
    """controllers(n, faults=..., paced=...) -> n simulated controllers, stopped after the test."""
    made = []

    def make(count=1, faults=(), paced=True):
        new = [Controller(tmp_path, "ctl%d" % (len(made) + i), faults, paced) for i in range(count)]
        made.extend(new)
        return new

    yield make
    for controller in made:
        controller.stop()
