#!/usr/bin/env python3
"""Runs a bundle generator, or copies what an earlier run made from the same sources.

usage: gen_cached.py GENERATOR OUTPUT BUNDLE_SOURCE_FOLDER

The pictures' generators are pure Python and take seconds each; a clone of the same sources (CI's fresh
one, a second checkout) finds their files in the cache instead: VZ_BUNDLE_CACHE, or vzclient-bundle in
the user's cache folder. The key is every file a generator may read: the generators, the tools and the
bundle's readable sources.
"""
import hashlib
import os
import shutil
import subprocess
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


def key(generator, repo, bundle):
    digest = hashlib.sha256()
    digest.update(sys.version.encode())
    digest.update(os.path.basename(generator).encode())
    for path in input_files(repo, bundle):
        digest.update(os.path.relpath(path, repo).encode() + b"\0")
        with open(path, "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    return digest.hexdigest()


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


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    generator, output, bundle = sys.argv[1:]
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = cache_folder()
    name = os.path.basename(generator)[:-len(".py")]
    cached = os.path.join(folder, name + "-" + key(generator, repo, bundle))
    if os.path.isfile(cached):
        shutil.copyfile(cached, output)
        os.utime(cached)
        return
    subprocess.run([sys.executable, generator, output, bundle], check=True)
    # A run that cannot write the cache still made its file.
    try:
        os.makedirs(folder, exist_ok=True)
        handle, partial = tempfile.mkstemp(dir=folder)
        os.close(handle)
        shutil.copyfile(output, partial)
        os.replace(partial, cached)
        prune(folder)
    except OSError:
        pass


if __name__ == "__main__":
    main()
