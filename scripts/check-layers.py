#!/usr/bin/env python3
"""Checks that KIVO's layers depend one way only.

The layers are listed lowest first in cmake/layers.txt. A source file
belongs to the layer of the longest listed folder that holds it; the state
headers (state.h, *_state.h) and common/program.h form the data-only
program layer. A file may include headers of its own layer and of the
layers below it, never above. PLANKO (editor/) and the programs of tools/
may include only the shared layers (common/ and the map-file library).
Tests, benchmarks and fuzz targets may include anything.

The folder tree shows the order too: a layer whose folder lies inside
another layer's folder (map/format inside map/) must be below that layer,
so that a folder never holds code allowed to use the folder itself.

With --graph, the target graph CMake writes (cmake --graphviz=FILE) is
checked too: every link between the layer libraries goes downward, the
other libraries link only the shared layers, and there is no cycle.

Exit status 0 when everything holds, 1 with one line a fault otherwise.
"""
import argparse
import os
import re
import sys

SHARED = ("common", "mapformat")
EXEMPT = ("tests/", "bench/", "fuzz/", "build")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
EDGE = re.compile(r'//\s*(\S+)\s*->\s*(\S+)')


def read_layers(root):
    layers = []
    with open(os.path.join(root, "cmake", "layers.txt")) as f:
        for line in f:
            if line[:1].isalpha():
                name, folder = line.split()[:2]
                layers.append((name, folder))
    return layers


def layer_of(path, layers):
    """The layer name of a repository-relative path, or None outside them."""
    base = os.path.basename(path)
    if path == "common/program.h" or (base == "state.h" or base.endswith("_state.h")):
        if any(path.startswith(folder + "/") for _, folder in layers if folder != "-"):
            return "program"
    best = None
    for name, folder in layers:
        if folder != "-" and path.startswith(folder + "/"):
            if best is None or len(folder) > len(best[1]):
                best = (name, folder)
    return best[0] if best else None


def check_includes(root, layers):
    rank = {name: i for i, (name, _) in enumerate(layers)}
    faults = []
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        rel_dir = "" if rel_dir == "." else rel_dir + "/"
        dirnames[:] = [d for d in dirnames if not d.startswith(".")
                       and not (rel_dir + d + "/").startswith(EXEMPT)]
        for name in filenames:
            if not name.endswith((".h", ".cpp", ".cc")):
                continue
            path = rel_dir + name
            if path.startswith(("editor/", "tools/")):
                allowed = set(SHARED)
                own = path.split("/")[0]
            else:
                layer = layer_of(path, layers)
                if layer is None:
                    continue
                allowed = {n for n, _ in layers if rank[n] <= rank[layer]}
                own = None
            with open(os.path.join(root, path), errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    if own and target.startswith(own + "/"):
                        continue
                    target_layer = layer_of(target, layers)
                    if target_layer is None and not target.startswith(("editor/", "tools/")):
                        continue
                    if target_layer not in allowed:
                        where = "outside the shared layers" if own else "above its own"
                        faults.append(f"{path}:{number}: includes {target} of layer "
                                      f"{target_layer or target.split('/')[0]}, {where}")
    return faults


def check_folders(layers):
    """A nested layer folder must hold a lower layer than its parent."""
    rank = {name: i for i, (name, _) in enumerate(layers)}
    faults = []
    for inner, inner_folder in layers:
        for outer, outer_folder in layers:
            if "-" in (inner_folder, outer_folder) or inner == outer:
                continue
            if inner_folder.startswith(outer_folder + "/") and rank[inner] > rank[outer]:
                faults.append(f"cmake/layers.txt: layer {inner} in {inner_folder}/ lies inside "
                              f"{outer_folder}/ of the lower layer {outer}; give it a top-level folder")
    return faults


def check_graph(graph, layers):
    rank = {"kivo_" + name: i for i, (name, _) in enumerate(layers)}
    shared = {"kivo_" + name for name in SHARED}
    edges = {}
    with open(graph) as f:
        for line in f:
            m = EDGE.search(line)
            if m:
                edges.setdefault(m.group(1), set()).add(m.group(2))
    faults = []
    for a, targets in edges.items():
        for b in targets:
            if not b.startswith("kivo_") or b == "kivo_font_convert":
                continue
            if a in rank and b in rank:
                if rank[b] >= rank[a]:
                    faults.append(f"{a} links {b}, which is not below it")
            elif a.startswith("kivo_") and a not in rank and b in rank and b not in shared:
                faults.append(f"{a} links {b}; it may link only {', '.join(sorted(shared))}")
    # Any cycle at all, whatever the libraries.
    state = {}

    def visit(node, trail):
        state[node] = 1
        for nxt in edges.get(node, ()):
            if nxt == node:
                continue
            if state.get(nxt) == 1:
                faults.append("link cycle: " + " -> ".join(trail[trail.index(nxt):] + [nxt]))
            elif nxt not in state:
                visit(nxt, trail + [nxt])
        state[node] = 2

    for node in list(edges):
        if node not in state:
            visit(node, [node])
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."),
                        help="the source tree (default: this repository)")
    parser.add_argument("--graph", help="a target graph written by cmake --graphviz")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    layers = read_layers(root)
    faults = check_folders(layers) + check_includes(root, layers)
    if args.graph:
        faults += check_graph(args.graph, layers)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-layers: {len(faults)} fault(s); the layer order is cmake/layers.txt")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
