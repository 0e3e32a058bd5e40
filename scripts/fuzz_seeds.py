#!/usr/bin/env python3
"""Seeds for the fuzz targets, cut from the real assets as they are now.

    scripts/fuzz_seeds.py OUT

Whole scene files and scenarios are large, and a fuzzer spends its time
re-reading them; small pieces of them reach the same code. So each object of
every scene file becomes a scene of its own (with the templates it uses), and
each scenario is cut into runs of lines. Written to OUT/scene_file and
OUT/scenario.
"""
import json
import pathlib
import sys

root = pathlib.Path(__file__).resolve().parent.parent
out = pathlib.Path(sys.argv[1])


def templates_used(obj, templates, seen):
    if isinstance(obj, dict):
        name = obj.get("template")
        if isinstance(name, str) and name in templates and name not in seen:
            seen.add(name)
            templates_used(templates[name], templates, seen)
        for value in obj.values():
            templates_used(value, templates, seen)
    elif isinstance(obj, list):
        for value in obj:
            templates_used(value, templates, seen)
    return seen


scenes = out / "scene_file"
scenes.mkdir(parents=True, exist_ok=True)
count = 0
for path in sorted((root / "assets" / "scenes").rglob("*.json")):
    try:
        doc = json.loads(path.read_text())
    except ValueError:
        continue
    if not isinstance(doc, dict):
        continue
    templates = doc.get("templates", {}) if isinstance(doc.get("templates"), dict) else {}
    stem = path.relative_to(root / "assets" / "scenes").as_posix().replace("/", "_").replace(" ", "_")
    def write_piece(obj, wrap, name):
        # An object as a scene of its own; one too large for a quick read is
        # cut into its children instead, each under a stand-in of its parent.
        global count
        used = templates_used(obj, templates, set())
        piece = {"templates": {k: templates[k] for k in sorted(used)}, "objects": [wrap(obj)]}
        text = json.dumps(piece, separators=(",", ":"))
        children = obj.get("children", []) if isinstance(obj, dict) else []
        if len(text) > 6000 and isinstance(children, list) and children:
            for k, child in enumerate(children):
                write_piece(child, lambda c, o=obj, w=wrap: w({"name": o.get("name", "Root"), "children": [c]}),
                            f"{name}_{k}")
            return
        (scenes / f"{name}.json").write_text(text)
        count += 1

    for i, obj in enumerate(doc.get("objects", [])):
        write_piece(obj, lambda o: o, f"{stem}_{i}")

scenarios = out / "scenario"
scenarios.mkdir(parents=True, exist_ok=True)
for path in sorted((root / "tests" / "scenarios").rglob("*.scn")):
    lines = [l for l in path.read_text().splitlines() if l.strip() and not l.lstrip().startswith("#")]
    stem = path.relative_to(root / "tests" / "scenarios").as_posix().replace("/", "_")
    for k in range(0, len(lines), 25):
        (scenarios / f"{stem}_{k // 25}.scn").write_text("\n".join(lines[k:k + 25]) + "\n")
        count += 1
print(f"fuzz seeds: {count} pieces of the real scenes and scenarios in {out}")
