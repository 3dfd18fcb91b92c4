#!/usr/bin/env python3
"""Fails when a source includes a header of a layer it may not use.

The layers depend downward only: the viewer on the component and the framework; the component on
the framework, the network client and imaging; the network client on the framework alone; imaging
and the framework on nothing of ours. Inside the framework, the files stand in tiers, and a file includes headers of
its own tier or a lower one only.
"""
import pathlib
import re
import sys

ALLOWED = {
    "classlib": {"classlib"},
    "net": {"net", "classlib"},
    "imaging": {"imaging"},
    "Pelorin": {"Pelorin", "classlib", "net", "imaging"},
    "viewer": {"viewer", "Pelorin", "classlib"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^/"]+)/([^"]+)"', re.MULTILINE)

# The framework's tiers, lowest first, by file name without its extension.
FRAMEWORK_TIERS = [
    # basic services: exceptions, text, method references
    {"SysUtils", "Events", "ExceptionHandler", "FormLexer"},
    # objects, published properties, persistence, streams, threads
    {"Object", "TypInfo", "IdentInt", "Colors", "Persistent", "Streams", "Thread", "QueuedCalls"},
    # components
    {"Component"},
    # reading and writing form text; graphics and fonts
    {"FormStream", "FormReader", "FormWriter", "Graphics", "Font"},
    # controls
    {"Controls", "GraphicControl", "ScreenCentring", "FittingItemDelegate"},
    # the standard controls
    {"StdCtrls", "ExtCtrls", "ComCtrls"},
    # forms
    {"Forms"},
    # the application and the standard classes it registers
    {"Application", "StandardClasses"},
]
TIER = {name: tier for tier, names in enumerate(FRAMEWORK_TIERS) for name in names}


def framework_faults(root: pathlib.Path) -> list[str]:
    faults = []
    for source in sorted((root / "classlib").glob("*")):
        if source.suffix not in {".h", ".cpp"}:
            continue
        if source.stem not in TIER:
            faults.append(f"{source.relative_to(root)} has no tier in check_layers.py")
            continue
        for layer, header in INCLUDE.findall(source.read_text(encoding="utf-8")):
            used = pathlib.PurePath(header).stem
            if layer == "classlib" and TIER.get(used, len(FRAMEWORK_TIERS)) > TIER[source.stem]:
                faults.append(f"{source.relative_to(root)} includes classlib/{header}, "
                              f"which stands above it in the framework")
    return faults


def main(root: pathlib.Path) -> int:
    faults = []
    for layer, allowed in ALLOWED.items():
        for source in sorted((root / layer).rglob("*")):
            if source.suffix not in {".h", ".cpp"}:
                continue
            for used, _ in INCLUDE.findall(source.read_text(encoding="utf-8")):
                if used in ALLOWED and used not in allowed:
                    faults.append(f"{source.relative_to(root)} includes {used}/, "
                                  f"which {layer}/ may not use")
    faults += framework_faults(root)
    for fault in faults:
        print(fault)
    print(f"{len(faults)} upward or sideways includes")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
