"""The examples under examples/python run as they are shown."""
import os
import pathlib
import subprocess
import sys

import quintava

EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "examples" / "python"


def test_the_pytest_bench_passes_against_simulated_controllers(tmp_path):
    run = subprocess.run([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider", "--basetemp", str(tmp_path),
                          str(EXAMPLES / "test_tray_bench.py")], capture_output=True, text=True)
    assert run.returncode == 0, run.stdout + run.stderr
    assert "2 passed" in run.stdout


def test_the_station_script_programs_each_scanned_unit(controllers, tmp_path):
    tray = controllers(2, paced=False)
    program = quintava.Program([quintava.Step(3, 4)])
    program.save(str(tmp_path / "p.dat"))
    run = subprocess.run([sys.executable, str(EXAMPLES / "station.py"), str(tmp_path / "p.dat"), *[c.port for c in tray]],
                         input="SN-1\nSN-2\n\nSN-3\n", capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    lines = run.stdout.splitlines()
    assert [line.split(":")[0] for line in lines[:3]] == ["SN-1 on " + tray[0].port, "SN-2 on " + tray[1].port,
                                                          "SN-3 on " + tray[0].port]
    assert all(": PASS (" in line for line in lines[:3]) and lines[3] == "3 units, 3 passed, 0 failed"
    assert tray[0].steps()[0] == (3, 4) and tray[1].steps()[0] == (3, 4)
