"""Program an eight-output step controller from Python."""
from typing import List, Optional

__version__: str

class Step:
    outputs: int
    delay: int
    def __init__(self, outputs: int = 0, delay: int = 1) -> None: ...

class Program:
    steps: List[Step]
    @property
    def length(self) -> int: ...
    @property
    def fingerprint(self) -> str: ...
    def __init__(self, steps: Optional[List[Step]] = None) -> None: ...
    def save(self, path: str) -> None: ...

class Settings:
    clock: str
    start: str
    run: str
    speed: str
    end: str
    def __init__(self, **words: str) -> None: ...
    @staticmethod
    def load(path: str) -> "Settings": ...
    def save(self, path: str) -> None: ...

def load(path: str) -> Program: ...
