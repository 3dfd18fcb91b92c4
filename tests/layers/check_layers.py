#!/usr/bin/env python3
"""Fails when a source includes a header of a layer it may not use.

The layers depend downward only: the viewer on the component and the framework; the component on
the framework, the network client and imaging; those two on the framework alone; the framework on
nothing of ours.
"""
import pathlib
import re
import sys

ALLOWED = {
    "classlib": {"classlib"},
    "net": {"net", "classlib"},
    "imaging": {"imaging", "classlib"},
    "Pelorin": {"Pelorin", "classlib", "net", "imaging"},
    "viewer": {"viewer", "Pelorin", "classlib"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^/"]+)/[^"]+"', re.MULTILINE)


def main(root: pathlib.Path) -> int:
    faults = []
    for layer, allowed in ALLOWED.items():
        for source in sorted((root / layer).rglob("*")):
            if source.suffix not in {".h", ".cpp"}:
                continue
            for used in INCLUDE.findall(source.read_text(encoding="utf-8")):
                if used in ALLOWED and used not in allowed:
                    faults.append(f"{source.relative_to(root)} includes {used}/, "
                                  f"which {layer}/ may not use")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} upward or sideways includes")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
