"""Program an eight-output step controller from Python: program files, run settings, and writing,
verifying and reading controllers on serial ports with the results and words of quintava-cli."""
from typing import Any, Callable, Dict, List, Optional

__version__: str

ProgressCallback = Callable[[str, int, int, str], None]
"""on_progress(port, done, total, phase): done of total per cent; phase "download", "verify", ..."""

class Step:
    """One step: the eight outputs as a mask (bit 0 is out 1) and the delay in seconds (1-99)."""
    outputs: int
    delay: int
    def __init__(self, outputs: int = 0, delay: int = 1) -> None: ...

class Program:
    """A step program of 1 to 50 steps, as a *.dat file holds it."""
    steps: List[Step]
    @property
    def length(self) -> int: ...
    @property
    def fingerprint(self) -> str:
        """8 hex digits (CRC-32) of the 50 steps as a controller holds them after a download."""
    def __init__(self, steps: Optional[List[Step]] = None) -> None: ...
    def save(self, path: str) -> None: ...
    def to_json(self, settings: Optional["Settings"] = None) -> str:
        """The JSON that `quintava-cli show --json` prints."""
    @staticmethod
    def from_json(text: str) -> "Program":
        """A program from that JSON; ValueError names the step and field that is wrong."""

class Settings:
    """The five run settings by their words (the command line's)."""
    clock: str  # "internal" | "external"
    start: str  # "power" | "button"
    run: str    # "repeat" | "once"
    speed: str  # "normal" | "fast"
    end: str    # "last" | "clear"
    def __init__(self, *, clock: str = ..., start: str = ..., run: str = ..., speed: str = ..., end: str = ...) -> None: ...
    @staticmethod
    def load(path: str) -> "Settings": ...
    def save(self, path: str) -> None: ...

class Mismatch:
    step: int
    sent_outputs: int
    sent_delay: int
    held_outputs: int
    held_delay: int

class Result:
    """What came of a job on one port, as quintava-cli reports it."""
    port: str
    device: str
    by_id: str
    by_path: str
    command: str
    outcome: str
    status: int
    message: str
    mismatches: List[Mismatch]
    attempts: int
    seconds: float
    fingerprint: str
    program: Optional[Program]
    @property
    def ok(self) -> bool: ...
    def __bool__(self) -> bool: ...

def load(path: str) -> Program: ...
def ports() -> List[Dict[str, Any]]:
    """What `quintava-cli ports --json` lists, a dict a line."""
def write(port: str, program: Program, settings: Optional[Settings] = None, verify: bool = True, retries: int = 0,
          log: Optional[str] = None, unit: Optional[str] = None,
          on_progress: Optional[ProgressCallback] = None) -> Result: ...
def write_many(ports: List[str], program: Program, settings: Optional[Settings] = None, verify: bool = True,
               retries: int = 0, log: Optional[str] = None, units: List[str] = [],
               on_progress: Optional[ProgressCallback] = None) -> List[Result]: ...
def verify(port: str, program: Optional[Program] = None, *, fingerprint: Optional[str] = None,
           on_progress: Optional[ProgressCallback] = None) -> Result: ...
def read(port: str, length: int = 50, on_progress: Optional[ProgressCallback] = None) -> Result: ...
def send_settings(port: str, settings: Settings, on_progress: Optional[ProgressCallback] = None) -> Result: ...
