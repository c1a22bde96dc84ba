"""Fails when a library's files include a header of a library it does not link.

Reads the listing tests/build/CMakeLists.txt writes (one library a line: name, type, folder,
sources, linked libraries) and the tree. A header belongs to the libraries that list it among
their sources, or else to the static libraries of its folder; a library's files are its
sources and, for a static library, the headers of its folder that no other library lists.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
OBJECTS = re.compile(r"\$<TARGET_OBJECTS:([^>]+)>")

# The kernels work on the picture and code-table types of layers that link the kernels: a
# cycle the build cannot state until those types stand in a library of their own.
KNOWN = {("tarnel_kernels", "picture/picture.h"), ("tarnel_kernels", "stats/vlc_entry.h")}


def main(listing_path, root):
    libraries = {}
    for line in open(listing_path, encoding="utf-8").read().splitlines():
        name, kind, folder, sources, links = line.split("\t")
        libraries[name] = {
            "kind": kind,
            "folder": os.path.relpath(folder, root),
            "sources": {
                os.path.relpath(os.path.join(folder, s), root)
                for s in sources.split(";")
                if s and "NOTFOUND" not in s and "$<" not in s
            },
            "links": {re.sub(r"^\$<LINK_ONLY:(.*)>$", r"\1", l) for l in links.split(";") if l},
        }

    listed = {s for lib in libraries.values() for s in lib["sources"]}
    # An object library built into another is part of it, and may include its headers.
    part_of = {}
    for line in open(listing_path, encoding="utf-8").read().splitlines():
        name, _, _, sources, _ = line.split("\t")
        for part in OBJECTS.findall(sources):
            part_of.setdefault(part, set()).add(name)

    def owners(header):
        named = {n for n, lib in libraries.items() if header in lib["sources"]}
        if named:
            return named
        folder = os.path.dirname(header)
        return {n for n, lib in libraries.items()
                if lib["kind"] == "STATIC_LIBRARY" and lib["folder"] == folder}

    def reach(name, seen):
        for dep in libraries[name]["links"]:
            if dep in libraries and dep not in seen:
                seen.add(dep)
                reach(dep, seen)
        return seen

    faults = []
    for name, lib in sorted(libraries.items()):
        files = set(lib["sources"])
        if lib["kind"] == "STATIC_LIBRARY" and os.path.isdir(os.path.join(root, lib["folder"])):
            for f in os.listdir(os.path.join(root, lib["folder"])):
                header = os.path.join(lib["folder"], f)
                if f.endswith(".h") and header not in listed:
                    files.add(header)
        reachable = reach(name, {name}) | part_of.get(name, set())
        for path in sorted(files):
            full = os.path.join(root, path)
            if not os.path.isfile(full):
                continue  # generated
            for header in INCLUDE.findall(open(full, encoding="utf-8").read()):
                if not os.path.isfile(os.path.join(root, header)):
                    continue
                them = owners(header)
                if them and not them & reachable and (name, header) not in KNOWN:
                    faults.append(f"{path} includes {header} of {' or '.join(sorted(them))}, "
                                  f"which {name} does not link")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
