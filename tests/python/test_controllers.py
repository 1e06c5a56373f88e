"""Writing, verifying and reading simulated controllers through the module, as quintava-cli does."""
import os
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
