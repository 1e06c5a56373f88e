#!/usr/bin/env python3
"""write_many of 8 and 32 simulated controllers from Python beside quintava-cli write of the same ports.

Prints bench/run's ROW lines: the module's time, the command line's from the same run, their ratio.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def start_controllers(folder, count, sim):
    processes, ports = [], []
    for i in range(count):
        port = os.path.join(folder, "ctl%d" % i)
        processes.append(subprocess.Popen([sim, "--link", port, "--eeprom", port + ".eeprom", "--quiet"],
                                          stdout=subprocess.DEVNULL))
        ports.append(port)
    deadline = time.monotonic() + 10
    while not all(os.path.exists(p) for p in ports) and time.monotonic() < deadline:
        time.sleep(0.01)
    return processes, ports


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--module-dir", required=True)
    parser.add_argument("--sim", required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--repeats", type=int, default=3)
    args = parser.parse_args()
    args.cli = os.path.abspath(args.cli)
    sys.path.insert(0, args.module_dir)
    import quintava

    program = quintava.Program([quintava.Step(i % 256, 1 + i % 99) for i in range(50)])
    for count in (8, 32):
        with tempfile.TemporaryDirectory() as folder:
            program.save(os.path.join(folder, "p.dat"))
            processes, ports = start_controllers(folder, count, args.sim)
            try:
                module, command = [], []
                for _ in range(args.repeats):
                    begun = time.monotonic()
                    results = quintava.write_many(ports, program)
                    module.append(time.monotonic() - begun)
                    assert all(r.ok for r in results), [r.message for r in results if not r.ok]
                    line = [args.cli, "write", "p.dat", "-q"] + [a for p in ports for a in ("-p", p)]
                    begun = time.monotonic()
                    subprocess.run(line, cwd=folder, check=True)
                    command.append(time.monotonic() - begun)
            finally:
                for p in processes:
                    p.terminate()
                    p.wait()
        m, c = statistics.median(module), statistics.median(command)
        ratio = m / c
        print("ROW\tPython write_many of %d (median of %d)\t%.2f s\tquintava-cli write %.2f s\t%.3f\t<= 1.05\t%s"
              % (count, args.repeats, m, c, ratio, "ok" if ratio <= 1.05 else "over"))


if __name__ == "__main__":
    main()
