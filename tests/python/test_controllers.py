"""Writing, verifying and reading simulated controllers through the module, as quintava-cli does."""
import json
import os
import subprocess
import signal
import threading

import pytest

import quintava

PROGRAM = quintava.Program([quintava.Step(0x81, 2), quintava.Step(0x7E, 3), quintava.Step(0xFF, 99)])


def test_a_write_is_verified_and_read_back_as_written(controllers):
    (ctl,) = controllers()
    result = quintava.write(ctl.port, PROGRAM, settings=quintava.Settings(speed="fast"))
    assert (result.ok, result.outcome, result.status) == (True, "ok", 0)
    assert result.message == "written and verified, 3 steps, fingerprint " + PROGRAM.fingerprint
    assert result.fingerprint == PROGRAM.fingerprint and result.attempts == 1
    assert ctl.steps()[:3] == [(0x81, 2), (0x7E, 3), (0xFF, 99)]
    assert ctl.eeprom.read_bytes()[0] == 0x04  # the settings byte: fast
    read = quintava.read(ctl.port, length=3)
    assert read.ok and read.program == PROGRAM
    assert quintava.verify(ctl.port, fingerprint=PROGRAM.fingerprint).ok
    assert quintava.send_settings(ctl.port, quintava.Settings(end="clear")).message == "settings sent (0x08)"


# Each outcome of the command line's table, reached through the module with its status and words.
@pytest.mark.parametrize(
    "faults, outcome, status, words",
    [
        (["--silent"], "no-reply", 4, "Communication error ! Check the connect !"),
        (["--fail-header"], "eeprom", 5, "EEPROM"),
        (["--bad-block-sum", "1"], "checksum", 6, "Checksum"),
        (["--wrong-step", "2"], "differs", 7, "1 of 50 steps differ from the program"),
    ],
)
def test_each_failure_is_a_result_with_the_command_lines_status(controllers, faults, outcome, status, words):
    (ctl,) = controllers(faults=faults, paced=False)
    result = quintava.write(ctl.port, PROGRAM)
    assert (result.ok, result.outcome, result.status) == (False, outcome, status), result.message
    assert result.message.startswith(words), result.message
    if outcome == "differs":
        assert [(m.step, m.sent_outputs, m.held_outputs) for m in result.mismatches] == [(2, 0x7E, 0x7F)]


def test_a_port_that_cannot_be_opened_is_a_result_and_bad_input_raises(tmp_path):
    result = quintava.write(str(tmp_path / "no-such-port"), PROGRAM)
    assert (result.ok, result.outcome, result.status) == (False, "port", 3)
    with pytest.raises(ValueError, match="not a port: COM9"):
        quintava.write("COM9", PROGRAM)
    with pytest.raises(ValueError, match="verify needs a program or a fingerprint"):
        quintava.verify("COM1")
    with pytest.raises(ValueError, match="not a fingerprint"):
        quintava.verify("COM1", fingerprint="12")


def test_a_tray_runs_at_once_and_reports_progress(controllers):
    tray = controllers(8)
    seen = {}
    at_once = []

    def progress(port, done, total, phase):
        seen.setdefault(port, []).append((done, phase))
        running = [p for p, marks in seen.items() if 0 < marks[-1][0] < total]
        at_once.append(len(running))

    results = quintava.write_many([c.port for c in tray], PROGRAM, on_progress=progress)
    assert [r.port for r in results] == [c.port for c in tray]
    assert all(r.ok for r in results), [r.message for r in results]
    assert sorted(seen) == sorted(c.port for c in tray)
    for marks in seen.values():
        assert [d for d, _ in marks] == sorted(d for d, _ in marks) and marks[-1][0] == 100
        assert {"download", "verify"} <= {phase for _, phase in marks}
    # All eight were half way at one time: the ports ran side by side, not one after another.
    assert max(at_once) == 8


def interrupt_when(condition):
    """A progress callback that sends this process SIGINT once, when condition(done) first holds."""
    sent = []

    def progress(port, done, total, phase):
        if not sent and condition(done):
            sent.append(port)
            os.kill(os.getpid(), signal.SIGINT)

    return progress


def test_ctrl_c_mid_tray_lets_the_writes_in_progress_finish(controllers):
    tray = controllers(3)
    with pytest.raises(KeyboardInterrupt):
        quintava.write_many([c.port for c in tray], PROGRAM, verify=False, on_progress=interrupt_when(lambda d: d >= 20))
    for ctl in tray:
        assert ctl.steps()[:3] == [(0x81, 2), (0x7E, 3), (0xFF, 99)]


def test_a_second_ctrl_c_stops_the_tray_at_once(controllers):
    tray = controllers(2)
    sent = []

    def progress(port, done, total, phase):
        if done >= 10 and len(sent) < 2:
            sent.append(done)
            os.kill(os.getpid(), signal.SIGINT)

    timer = threading.Timer(30, lambda: os.kill(os.getpid(), signal.SIGINT))
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            quintava.write_many([c.port for c in tray], PROGRAM, on_progress=progress)
    finally:
        timer.cancel()
    assert len(sent) == 2
    # Stopped mid-download: neither controller took the whole program.
    for ctl in tray:
        assert not ctl.eeprom.exists() or ctl.steps()[:3] != [(0x81, 2), (0x7E, 3), (0xFF, 99)]


def test_retries_and_the_run_log(controllers, tmp_path):
    (flaky,) = controllers(faults=["--bad-block-sum", "2", "--faults-for", "1"])
    (eeprom,) = controllers(faults=["--fail-header"])
    log = str(tmp_path / "run.jsonl")
    first = quintava.write(flaky.port, PROGRAM, retries=2, log=log, unit="SN-1")
    assert (first.ok, first.attempts) == (True, 2), first.message
    results = quintava.write_many([eeprom.port], PROGRAM, retries=2, log=log, units=["SN-2"])
    assert (results[0].outcome, results[0].attempts) == ("eeprom", 1)  # never tried again
    lines = [json.loads(line) for line in open(log)]
    assert [(l["unit"], l["attempt"], l["outcome"], l["status"]) for l in lines] == [
        ("SN-1", 1, "checksum", 6), ("SN-1", 2, "ok", 0), ("SN-2", 1, "eeprom", 5)]
    assert all(l["tool"] == "python3-quintava" and l["fingerprint"] == PROGRAM.fingerprint for l in lines)
    with pytest.raises(ValueError, match="unit goes into the run log"):
        quintava.write(flaky.port, PROGRAM, unit="SN-3")
    with pytest.raises(ValueError, match="2 units for 1 port:"):
        quintava.write_many([flaky.port], PROGRAM, log=log, units=["a", "b"])
    with pytest.raises(OSError):
        quintava.write(flaky.port, PROGRAM, log=str(tmp_path / "no-folder" / "run.jsonl"))


def test_ports_by_their_links_and_the_list_of_ports(controllers, tmp_path, monkeypatch):
    (ctl,) = controllers(paced=False)
    links = tmp_path / "links"
    (links / "by-id").mkdir(parents=True)
    (links / "by-path").mkdir()
    os.symlink(ctl.port, links / "by-id" / "usb-FTDI_FT232R_USB_UART_A601EXYZ-if00-port0")
    os.symlink(ctl.port, links / "by-path" / "pci-0000:00:14.0-usb-0:2.3:1.0-port0")
    monkeypatch.setenv("QUINTAVA_SERIAL_LINKS_DIR", str(links))
    result = quintava.write("usb:A601EXYZ", PROGRAM)
    assert result.ok, result.message
    assert result.by_id == str(links / "by-id" / "usb-FTDI_FT232R_USB_UART_A601EXYZ-if00-port0")
    assert result.by_path == str(links / "by-path" / "pci-0000:00:14.0-usb-0:2.3:1.0-port0")
    with pytest.raises(ValueError, match="NOPE"):
        quintava.write("usb:NOPE", PROGRAM)
    listed = quintava.ports()
    shown = subprocess.run([os.environ["QUINTAVA_CLI_BINARY"], "ports", "--json"], capture_output=True, text=True,
                           check=True, env=dict(os.environ)).stdout
    assert listed == [json.loads(line) for line in shown.splitlines()]
    assert [p["port"] for p in listed[:4]] == ["COM1", "COM2", "COM3", "COM4"] and "others" in listed[-1]
