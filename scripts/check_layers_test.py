#!/usr/bin/env python3
"""Runs scripts/check-layers over small source trees: each faulty tree must
fail and name the include at fault; the clean one must pass."""
import pathlib
import subprocess
import sys
import tempfile

SCRIPT = pathlib.Path(__file__).resolve().parent / "check-layers"

# name: (files {path: text}, expected exit code, texts the output must hold)
CASES = {
    "downward includes pass": (
        {"repair/a.cpp": '#include "dbf/h.h"\n#include "program/p.h"\n#include "dos/d.h"\n',
         "screens/s.cpp": '#include "ui/kit.h"\n#include "repair/a.h"\n',
         "repair/a_test.cpp": '#include "app/x.h"\n#include "testing/t.h"\n'},
        0, []),
    "an include reaching up fails": (
        {"dbf/h.cpp": '#include "viewer/view.h"\n'},
        1, ["dbf/h.cpp: includes viewer/view.h", "'viewer' lies above 'dbf'"]),
    "the kit below the screens fails": (
        {"repair/r.cpp": '#include "ui/kit.h"\n'},
        1, ["repair/r.cpp: includes ui/kit.h"]),
    "a cycle within one rank fails": (
        {"repair/r.cpp": '#include "disk/d.h"\n', "disk/d.cpp": '#include "repair/r.h"\n'},
        1, ["folder cycle", "disk/d.cpp: includes repair/r.h", "repair/r.cpp: includes disk/d.h"]),
    "a folder without a rank fails": (
        {"extra/e.cpp": '#include "dos/d.h"\n'},
        1, ["folder 'extra' has no rank"]),
}


def main() -> int:
    failures = 0
    for name, (files, code, texts) in CASES.items():
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            for rel, text in files.items():
                (root / rel).parent.mkdir(parents=True, exist_ok=True)
                (root / rel).write_text(text)
            run = subprocess.run([sys.executable, str(SCRIPT), "--root", str(root)],
                                 capture_output=True, text=True)
        output = run.stdout + run.stderr
        missing = [t for t in texts if t not in output]
        if run.returncode != code or missing:
            failures += 1
            print(f"FAIL {name}: exit {run.returncode} (wanted {code}), missing {missing}\n{output}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
