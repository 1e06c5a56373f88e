"""Program and settings files through the module: the bytes a file holds survive a load and a save."""
import json
import os
import subprocess
import zlib

import pytest

import quintava

HEADER = b"TarvolindQuintava\r\n"


def program_file(lines, length):
    """A program file: 50 lines 'mask delay', then the length."""
    lines = lines + [b"0 1"] * (50 - len(lines))
    return HEADER + b"".join(line + b"\r\n" for line in lines) + str(length).encode()


def test_a_loaded_file_is_saved_byte_for_byte(tmp_path):
    original = program_file([b"3 5", b"255 99", b"0 7", b"-1 10"], 4)
    (tmp_path / "in.dat").write_bytes(original)
    program = quintava.load(str(tmp_path / "in.dat"))
    assert program.length == 4
    assert program.steps == [quintava.Step(3, 5), quintava.Step(255, 99), quintava.Step(0, 7), quintava.Step(0xFFFF, 10)]
    program.save(str(tmp_path / "out.dat"))
    assert (tmp_path / "out.dat").read_bytes() == original


def test_steps_made_in_python_load_back_equal(tmp_path):
    made = quintava.Program([quintava.Step(outputs=0x81, delay=2), quintava.Step(delay=99)])
    made.save(str(tmp_path / "made.dat"))
    loaded = quintava.load(str(tmp_path / "made.dat"))
    assert loaded == made and loaded.length == 2 and loaded.fingerprint == made.fingerprint


def test_the_fingerprint_is_the_crc_of_the_steps_as_held():
    program = quintava.Program([quintava.Step(1, 5)])
    held = bytes([1, 5]) + bytes([0, 1]) * 49
    assert program.fingerprint == "68323ADA" == "%08X" % zlib.crc32(held)


@pytest.mark.parametrize(
    "steps, words",
    [
        ([quintava.Step(256, 5)], "step 1: mask 256 is not 0-255"),
        ([quintava.Step(1, 5), quintava.Step(1, 0)], "step 2: delay 0 is not 1-99"),
        ([quintava.Step(1, 100)], "step 1: delay 100 is not 1-99"),
        ([], "a program has 1 to 50 steps, not 0"),
        ([quintava.Step()] * 51, "a program has 1 to 50 steps, not 51"),
    ],
)
def test_steps_the_controller_cannot_hold_are_refused_by_step_and_field(steps, words):
    program = quintava.Program()
    with pytest.raises(ValueError, match="^" + words.replace("(", r"\(") + "$"):
        program.steps = steps
    assert program.steps == [quintava.Step(0, 1)]


def test_a_file_that_cannot_be_read_or_is_no_program(tmp_path):
    with pytest.raises(OSError) as missing:
        quintava.load(str(tmp_path / "none.dat"))
    assert missing.value.errno == 2
    (tmp_path / "text.dat").write_bytes(b"hello\r\n")
    with pytest.raises(ValueError, match="^Incorrect contents: .*text.dat$"):
        quintava.load(str(tmp_path / "text.dat"))
    os.mkfifo(tmp_path / "fifo.dat")
    with pytest.raises((OSError, ValueError)):
        quintava.load(str(tmp_path / "fifo.dat"))  # refused at once, never waits for a writer


def test_settings_by_their_words_and_through_a_file(tmp_path):
    settings = quintava.Settings(speed="fast", end="clear")
    assert (settings.clock, settings.start, settings.run, settings.speed, settings.end) == (
        "internal", "power", "repeat", "fast", "clear")
    settings.save(str(tmp_path / "quintava.stp"))
    assert (tmp_path / "quintava.stp").read_bytes() == bytes([0, 0, 0, 1, 1])
    assert quintava.Settings.load(str(tmp_path / "quintava.stp")) == settings
    with pytest.raises(ValueError, match="speed: slow"):
        quintava.Settings(speed="slow")
    (tmp_path / "odd.stp").write_bytes(bytes([0, 2, 0, 0, 0]))
    with pytest.raises(ValueError, match="odd.stp"):
        quintava.Settings.load(str(tmp_path / "odd.stp"))


def cli(*args, cwd):
    return subprocess.run([os.environ["QUINTAVA_CLI_BINARY"], *args], cwd=cwd, capture_output=True, check=True).stdout


def test_json_is_the_command_lines_both_ways(tmp_path):
    program = quintava.Program([quintava.Step(5, 10), quintava.Step(0x80, 1)])
    program.save(str(tmp_path / "p.dat"))
    settings = quintava.Settings(run="once")
    settings.save(str(tmp_path / "quintava.stp"))
    shown = cli("show", "--json", "p.dat", cwd=tmp_path)
    assert program.to_json(settings).encode() + b"\n" == shown
    assert json.loads(program.to_json())["settings"] is None
    back = quintava.Program.from_json(shown.decode())
    assert back == program
    back.save(str(tmp_path / "back.dat"))
    imported = subprocess.run([os.environ["QUINTAVA_CLI_BINARY"], "import", "-"], input=shown, cwd=tmp_path,
                              capture_output=True, check=True).stdout
    assert (tmp_path / "back.dat").read_bytes() == imported
    with pytest.raises(ValueError, match="^step 2: delay 100 is not 1-99$"):
        quintava.Program.from_json(shown.decode().replace('"delay":1,', '"delay":100,'))
