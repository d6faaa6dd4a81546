#!/usr/bin/env python3
"""Checks that each folder of src/ includes only the folders its README.md lets it, and that the
README, the build and the top README's layout say the same. Prints every fault, exits 1 if any.

- A folder's README has a line "- Includes: ..."; the folders it may include are the backticked
  folder names of that line's first sentence ("Qt only", "the standard library only": none).
- Every `#include "x/..."` of a folder's .h and .cpp files names itself or a listed folder, and
  every listed folder is included somewhere (a README that lists more than is used is not true).
- korbix_folder(... USES ...) in the folder's CMakeLists.txt names the same folders as the README,
  each added before it in src/CMakeLists.txt; its EXPOSES names exactly the folders that the
  folder's headers include, since those are the ones handed on to whoever includes them.
- The "Layout" item of the top README.md names the folders in the order src/CMakeLists.txt adds them.

Usage: scripts/check-layering.py [SRC_DIR]   (default: the repository's src/)
"""
import re
import sys
from pathlib import Path

src = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "src")
order = re.findall(r"^add_subdirectory\((\w+)\)", (src / "CMakeLists.txt").read_text(), re.M)
folders = set(order)
faults = []


def backticked_folders(text):
    """The folder names written in backticks in text, in order of first appearance."""
    names = [word for word in re.findall(r"`([^`]+)`", text) if word in folders]
    return list(dict.fromkeys(names))


def item(text, label):
    """A markdown list item "- label: ...", with its indented continuation lines, or None."""
    found = re.search(rf"^- {label}:(.*(?:\n  .*)*)", text, re.M)
    return found.group(1) if found else None


def readme_includes(folder):
    line = item((src / folder / "README.md").read_text(), "Includes")
    if line is None:
        faults.append(f"src/{folder}/README.md: no '- Includes:' line")
        return set()
    first_sentence = re.split(r"\.(?:\s|$)", line, maxsplit=1)[0]
    return set(backticked_folders(first_sentence)) - {folder}


def folder_lists(folder):
    """The USES and EXPOSES lists of the folder's korbix_folder() call."""
    text = re.sub(r"#.*", "", (src / folder / "CMakeLists.txt").read_text())
    call = re.search(r"korbix_folder\((.*?)\)", text, re.S)
    lists, current = {"USES": set(), "EXPOSES": set()}, None
    for word in call.group(1).split()[1:] if call else []:
        if word in ("USES", "EXPOSES", "LIBS", "HEADER_ONLY"):
            current = lists.get(word)
        elif current is not None:
            current.add(word)
    if not call:
        faults.append(f"src/{folder}/CMakeLists.txt: no korbix_folder() call")
    return lists["USES"], lists["EXPOSES"]


def folder_includes(folder):
    """(file, line number, included folder) for each include of another folder."""
    for path in sorted((src / folder).rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        for number, text in enumerate(path.read_text().splitlines(), 1):
            found = re.match(r'\s*#\s*include\s*"([^"/]+)/', text)
            if found and found.group(1) in folders and found.group(1) != folder:
                yield path.relative_to(src.parent), number, found.group(1)


def names(folder_set):
    return ", ".join(sorted(folder_set))


def check_folder(folder):
    listed = readme_includes(folder)
    uses, exposes = folder_lists(folder)
    included, header_included = set(), set()
    for path, number, used in folder_includes(folder):
        included.add(used)
        if path.suffix == ".h":
            header_included.add(used)
        if used not in listed:
            faults.append(f"{path}:{number}: includes {used}/, which src/{folder}/README.md does not list")
    checks = [
        (listed - included, "its README lists {}, which none of its files include"),
        (listed - uses, "its README lists {}, which korbix_folder(... USES) does not"),
        (uses - listed, "korbix_folder(... USES) names {}, which its README does not list"),
        (uses - set(order[: order.index(folder)]), "USES {}, added after it in src/CMakeLists.txt"),
        (header_included - exposes, "its headers include {}, which EXPOSES does not name"),
        (exposes - header_included, "EXPOSES names {}, which none of its headers include"),
    ]
    for wrong, message in checks:
        if wrong:
            faults.append(f"src/{folder}: " + message.format(names(wrong)))


def check_layout_order():
    layout = item((src.parent / "README.md").read_text(), "Layout") or ""
    if backticked_folders(layout) != order:
        faults.append("README.md: the Layout item names the folders as "
                      f"{' '.join(backticked_folders(layout))}; src/CMakeLists.txt adds {' '.join(order)}")


for unbuilt in sorted({path.name for path in src.iterdir() if path.is_dir()} - folders):
    faults.append(f"src/{unbuilt}: a folder src/CMakeLists.txt does not add")
for folder in order:
    check_folder(folder)
check_layout_order()
print("\n".join(faults) if faults else "Every folder includes only the folders its README lists.")
sys.exit(1 if faults else 0)
