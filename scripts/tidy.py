#!/usr/bin/env python3
"""Runs clang-tidy over the game's sources and fails on any finding.

A source whose text and headers, compile flags, tidy configuration and tidy version are all
unchanged since a clean run is skipped: the result is remembered under the user's cache folder,
so a rerun, or a fresh clone on the same machine, costs reading the files instead of a full
analysis (about 5 s a file). The headers are the ones Ninja recorded when it compiled the
source; a source not compiled yet is preprocessed instead.

usage: scripts/tidy.py BUILD_DIR [-j N]
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# g++'s own warning flags mean nothing to clang's front end.
EXTRA_ARGS = ["--extra-arg=-Wno-unknown-warning-option"]


def cache_dir():
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    path = Path(base) / "posewall" / "tidy"
    path.mkdir(parents=True, exist_ok=True)
    return path


def preprocess_command(entry):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out, skip = [], False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg == "-o":
            skip = True
            continue
        if arg == "-c":
            continue
        out.append(arg)
    return out + ["-E", "-P", "-o", "-"]


def output_of(entry):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    return args[args.index("-o") + 1] if "-o" in args else None


def recorded_headers(build):
    """What Ninja recorded each object to depend on, by object: the source and its headers."""
    result = subprocess.run(["ninja", "-C", str(build), "-t", "deps"], capture_output=True,
                            text=True)
    deps, current = {}, None
    for line in result.stdout.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith(" "):
            target, _, state = line.partition(": ")
            current = [] if state.endswith("(VALID)") else None
            if current is not None:
                deps[target] = current
        elif current is not None:
            current.append(line.strip())
    return deps


class FileDigests:
    def __init__(self, build):
        self.build = build
        self.known = {}

    def of(self, path):
        if path not in self.known:
            self.known[path] = hashlib.sha256((self.build / path).read_bytes()).digest()
        return self.known[path]


def key_of(entry, prefix, deps, digests, build):
    # The checkout's and the build's folders are left out, so that another clone of the same
    # sources on this machine finds the results of this one.
    def placed(text):
        return text.replace(str(build), "<build>").replace(str(ROOT), "<root>").encode()

    command = entry.get("command", " ".join(entry.get("arguments", [])))
    digest = hashlib.sha256(prefix)
    digest.update(placed(command))
    files = deps.get(output_of(entry))
    if files is not None:
        try:
            for path in files:
                digest.update(placed(path) + b"\0" + digests.of(path))
            return digest.hexdigest()
        except OSError:
            digest = hashlib.sha256(prefix)
            digest.update(placed(command))
    text = subprocess.run(preprocess_command(entry), cwd=entry["directory"],
                          capture_output=True, check=True).stdout
    digest.update(text)
    return digest.hexdigest()


def check(entry, build, prefix, cache, deps, digests):
    source = entry["file"]
    key = key_of(entry, prefix, deps, digests, build)
    stamp = cache / key
    if stamp.exists():
        return source, True, "", 0.0
    start = time.monotonic()
    result = subprocess.run(["clang-tidy", "-p", str(build), "--quiet", *EXTRA_ARGS, source],
                            cwd=entry["directory"], capture_output=True, text=True)
    seconds = time.monotonic() - start
    findings = [line for line in result.stdout.splitlines()
                if (": warning:" in line or ": error:" in line)]
    clean = result.returncode == 0 and not findings
    if clean:
        stamp.touch()
    return source, clean, result.stdout, seconds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("-j", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()
    build = Path(args.build).resolve()
    entries = json.loads((build / "compile_commands.json").read_text())
    src = str(ROOT / "src") + os.sep
    entries = [e for e in entries if e["file"].startswith(src)]
    if not entries:
        sys.exit(f"tidy: no sources of src/ in {build}/compile_commands.json")

    version = subprocess.run(["clang-tidy", "--version"], capture_output=True).stdout
    prefix = version + (ROOT / ".clang-tidy").read_bytes()
    cache = cache_dir()
    deps = recorded_headers(build)
    digests = FileDigests(build)
    failed = []
    times = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.j) as pool:
        jobs = [pool.submit(check, e, build, prefix, cache, deps, digests) for e in entries]
        for job in concurrent.futures.as_completed(jobs):
            source, clean, output, seconds = job.result()
            times.append((seconds, source))
            if not clean:
                failed.append(source)
                print(output, end="")
    if failed:
        print(f"tidy: findings in {len(failed)} of {len(entries)} sources", file=sys.stderr)
        sys.exit(1)
    times.sort(reverse=True)
    slowest = ", ".join(f"{Path(s).name} {t:.0f} s" for t, s in times[:5])
    print(f"tidy: {len(entries)} sources clean; slowest: {slowest}")


if __name__ == "__main__":
    main()
