#!/usr/bin/env python3
"""Runs bundle generators, or copies what an earlier run made from the same sources.

usage: gen_cached.py BUNDLE_SOURCE_FOLDER OUTPUT_FOLDER GENERATOR...

Each generator gen/<name>.py makes OUTPUT_FOLDER/<name>. The pictures' generators are pure Python; a clone
of the same sources (CI's fresh one, a second checkout) finds their files in the cache instead:
VZ_BUNDLE_CACHE, or vzclient-bundle in the user's cache folder. The key is every file a generator may
read: the generators, the tools and the bundle's readable sources. Most generators take less time than
an interpreter's start, so one run serves many: the sources are hashed once and each generator runs in
this interpreter, as its own __main__, with the tools' modules imported once.
"""
import hashlib
import os
import runpy
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # keeps the source tree clean

KEEP_FILES = 4000  # the cache keeps the newest this many files


def input_files(repo, bundle):
    folders = [os.path.join(repo, "tools")] + [
        os.path.join(bundle, name) for name in ("gen", "sources", "text16", "text16bom")]
    for folder in folders:
        for root, dirs, files in os.walk(folder):
            dirs[:] = sorted(d for d in dirs if d != "__pycache__")
            for name in sorted(files):
                if not name.endswith(".pyc"):
                    yield os.path.join(root, name)


def sources_digest(repo, bundle):
    digest = hashlib.sha256()
    digest.update(sys.version.encode())
    for path in input_files(repo, bundle):
        digest.update(os.path.relpath(path, repo).encode() + b"\0")
        with open(path, "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    return digest.hexdigest()


def key(generator, sources):
    return hashlib.sha256((sources + "\0" + os.path.basename(generator)).encode()).hexdigest()


def cache_folder():
    given = os.environ.get("VZ_BUNDLE_CACHE")
    if given:
        return given
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "vzclient-bundle")


def prune(folder):
    entries = [os.path.join(folder, name) for name in os.listdir(folder)]
    if len(entries) <= KEEP_FILES:
        return
    entries.sort(key=lambda path: os.stat(path).st_mtime)
    for path in entries[:len(entries) - KEEP_FILES]:
        try:
            os.remove(path)
        except OSError:
            pass


def run_generator(generator, output, bundle):
    saved_argv, saved_path = sys.argv, list(sys.path)
    sys.argv = [generator, output, bundle]
    sys.path.insert(0, os.path.dirname(os.path.abspath(generator)))
    try:
        runpy.run_path(generator, run_name="__main__")
    except SystemExit as end:
        if end.code not in (None, 0):
            sys.exit("%s: %s" % (generator, end.code))
    finally:
        sys.argv, sys.path = saved_argv, saved_path
    if not os.path.isfile(output):
        sys.exit("%s wrote no %s" % (generator, output))


def store(folder, output, cached):
    # A run that cannot write the cache still made its file.
    try:
        os.makedirs(folder, exist_ok=True)
        handle, partial = tempfile.mkstemp(dir=folder)
        os.close(handle)
        shutil.copyfile(output, partial)
        os.replace(partial, cached)
    except OSError:
        pass


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    bundle, outputs = sys.argv[1:3]
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = cache_folder()
    sources = sources_digest(repo, bundle)
    stored = False
    for generator in sys.argv[3:]:
        name = os.path.basename(generator)[:-len(".py")]
        output = os.path.join(outputs, name)
        cached = os.path.join(folder, name + "-" + key(generator, sources))
        if os.path.isfile(cached):
            shutil.copyfile(cached, output)
            os.utime(cached)
            continue
        run_generator(generator, output, bundle)
        store(folder, output, cached)
        stored = True
    if stored:
        try:
            prune(folder)
        except OSError:
            pass


if __name__ == "__main__":
    main()
