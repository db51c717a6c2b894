#!/usr/bin/env python3
"""Builds real crates (Debian's packaged sources) with the attribute on every
function with a body, offline, and runs their tests where they build offline.

Each crate is copied from the registry to OUT/<crate>/annotated, every
src/**/*.rs is rewritten by qv_annotate, the macro is added as a path
dependency and crates-io is replaced by the registry directory. A test that
fails is run again on an un-annotated copy: only failures the plain copy does
not have count against the attribute.

Exit status: 0 when every crate builds and no test fails because of the
annotation.
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys

REGISTRY = "/usr/share/cargo/registry"
DEFAULT_CRATES = ["serde", "regex-syntax", "memchr", "nom", "hashbrown", "smallvec"]


def log(msg):
    print(msg, flush=True)


def registry_dir(name):
    pattern = re.compile(re.escape(name) + r"-(\d+(?:\.\d+)*)$")
    found = []
    for path in glob.glob(os.path.join(REGISTRY, name + "-*")):
        m = pattern.match(os.path.basename(path))
        if m:
            found.append((tuple(int(x) for x in m.group(1).split(".")), path))
    return max(found)[1] if found else None


def package_edition(manifest):
    m = re.search(r'^edition\s*=\s*"(\d+)"', manifest, re.M)
    return m.group(1) if m else "2015"


def lib_path(manifest):
    m = re.search(r'^\[lib\][^\[]*?^path\s*=\s*"([^"]+)"', manifest, re.M | re.S)
    return m.group(1) if m else "src/lib.rs"


def without_tables(manifest, drop):
    """The manifest without the tables for which drop(header) holds."""
    out, skipping = [], False
    for line in manifest.splitlines(keepends=True):
        header = re.match(r"^\[\[?([^\]]+)\]\]?\s*$", line)
        if header:
            skipping = drop(header.group(0).strip())
        if not skipping:
            out.append(line)
    return "".join(out)


def prepare(src, dest, repo, strip_dev):
    if os.path.exists(dest):
        shutil.rmtree(dest)
    shutil.copytree(src, dest, ignore=shutil.ignore_patterns(".cargo-checksum.json", "debian"))
    path = os.path.join(dest, "Cargo.toml")
    with open(path) as f:
        manifest = f.read()
    # Debian leaves examples and benches out of some packages, and cargo test
    # refuses a manifest that names missing ones.
    manifest = without_tables(manifest, lambda h: h in ("[[example]]", "[[bench]]"))
    if strip_dev:
        manifest = without_tables(manifest, lambda h: "dev-dependencies" in h)
    manifest += '\n[dependencies.quarvel_macros]\npath = "%s"\n' % repo
    if not re.search(r"^\[workspace\]", manifest, re.M):
        manifest += "\n[workspace]\n"
    with open(path, "w") as f:
        f.write(manifest)
    os.makedirs(os.path.join(dest, ".cargo"), exist_ok=True)
    with open(os.path.join(dest, ".cargo", "config.toml"), "w") as f:
        f.write('[source.crates-io]\nreplace-with = "debian"\n\n[source.debian]\ndirectory = "%s"\n' % REGISTRY)
    lock = os.path.join(dest, "Cargo.lock")
    if os.path.exists(lock):
        os.remove(lock)
    return manifest


def annotate(tool, dest, manifest):
    """Annotates every src/**/*.rs in place; returns (functions, errors)."""
    root = os.path.normpath(os.path.join(dest, lib_path(manifest)))
    edition2015 = package_edition(manifest) == "2015"
    total, errors = 0, []
    for path in sorted(glob.glob(os.path.join(dest, "src", "**", "*.rs"), recursive=True)):
        args = [tool]
        if edition2015 and os.path.normpath(path) == root:
            args.append("--extern-crate")
        tmp = path + ".qv"
        r = subprocess.run(args + [path, tmp], capture_output=True, text=True)
        if r.returncode != 0:
            errors.append("%s: %s" % (os.path.relpath(path, dest), r.stderr.strip()))
            continue
        os.replace(tmp, path)
        total += int(r.stdout)
    return total, errors


def cargo(args, cwd, env, logfile, timeout):
    with open(logfile, "w") as out:
        try:
            r = subprocess.run(["cargo"] + args, cwd=cwd, env=env, stdout=out, stderr=subprocess.STDOUT,
                               timeout=timeout)
            return r.returncode == 0
        except subprocess.TimeoutExpired:
            out.write("\ntimed out after %ss\n" % timeout)
            return False


def failed_tests(logfile):
    with open(logfile, errors="replace") as f:
        text = f.read()
    names = set(re.findall(r"^test (.+?) \.\.\. FAILED$", text, re.M))
    # A test target that does not build, or crashes, names no test.
    if re.search(r"^error: could not compile", text, re.M):
        names.add("<a test target does not build>")
    if "(signal: " in text:
        names.add("<a test binary crashed>")
    return names, text


def fence_left_open(crate_dir, doctest):
    """Whether a doctest's code block is never closed in the plain source:
    the added documentation then continues it, and rustdoc compiles our doc
    line as code. `doctest` is as cargo names it: `src/x.rs - path (line N)`."""
    m = re.match(r"^(\S+\.rs) - .* \(line (\d+)\)$", doctest)
    if not m:
        return False
    try:
        with open(os.path.join(crate_dir, m.group(1)), errors="replace") as f:
            lines = f.read().splitlines()[int(m.group(2)) - 1:]
    except OSError:
        return False
    fences = 0
    for line in lines:
        doc = re.match(r"^\s*///(.*)$", line)
        if not doc:
            break
        fences += doc.group(1).strip().startswith(("```", "~~~"))
    return fences % 2 == 1


def doc_line_compiled(text, doctest):
    """Whether the failing doctest's output quotes our documentation line."""
    start = text.find("---- %s stdout ----" % doctest)
    if start < 0:
        return False
    end = text.find("\n---- ", start + 1)
    return "This corresponds to [`qv_" in text[start:end if end > 0 else len(text)]


def first_error(logfile):
    with open(logfile, errors="replace") as f:
        for line in f:
            if line.startswith("error"):
                return line.strip()
    return "(see %s)" % logfile


def run_crate(name, opts, env):
    src = registry_dir(name)
    if not src:
        return {"name": name, "ok": False, "note": "not in %s (install librust-%s-dev)" % (REGISTRY, name)}
    work = os.path.join(opts.out, name)
    os.makedirs(work, exist_ok=True)
    dest = os.path.join(work, "annotated")
    res = {"name": os.path.basename(src), "ok": True, "functions": 0, "build": "-", "tests": "-", "notes": []}

    # Dev-dependencies are resolved with the rest: where they are missing the
    # crate still builds, without its tests.
    manifest = prepare(src, dest, opts.repo, strip_dev=False)
    strip = False
    if not cargo(["generate-lockfile", "--offline"], dest, env, os.path.join(work, "lock.log"), 300):
        res["notes"].append("tests skipped: dev-dependencies not available offline (%s)"
                            % first_error(os.path.join(work, "lock.log")))
        strip = True
        manifest = prepare(src, dest, opts.repo, strip_dev=True)
        if not cargo(["generate-lockfile", "--offline"], dest, env, os.path.join(work, "lock.log"), 300):
            res.update(ok=False, build="no lockfile: " + first_error(os.path.join(work, "lock.log")))
            return res

    functions, errors = annotate(opts.annotate, dest, manifest)
    res["functions"] = functions
    if errors:
        res["ok"] = False
        res["notes"] += ["not annotated: " + e for e in errors]

    build_log = os.path.join(work, "build.log")
    if not cargo(["build", "--offline"], dest, env, build_log, 900):
        res.update(ok=False, build="FAILED: %s (%s)" % (first_error(build_log), build_log))
        return res
    res["build"] = "ok"
    if strip or opts.no_tests:
        res["tests"] = "skipped"
        return res

    test_log = os.path.join(work, "test.log")
    if cargo(["test", "--offline", "--no-fail-fast"], dest, env, test_log, opts.test_timeout):
        res["tests"] = "ok"
        return res
    # Tell the crate's own failures from ours: the same tests on the plain copy.
    plain = os.path.join(work, "plain")
    prepare(src, plain, opts.repo, strip_dev=False)
    plain_log = os.path.join(work, "test-plain.log")
    cargo(["test", "--offline", "--no-fail-fast"], plain, env, plain_log, opts.test_timeout)
    annotated, text = failed_tests(test_log)
    before, _ = failed_tests(plain_log)
    if not annotated:
        res.update(ok=False, tests="FAILED with no failing test named (%s)" % test_log)
        return res
    ours = annotated - before
    # The attribute appends documentation; a doctest whose code block the
    # crate never closes takes our line in as code. That is the documented
    # behaviour meeting the crate's doc, not a fault of the re-emitted item.
    open_fence = {t for t in ours if fence_left_open(src, t) and doc_line_compiled(text, t)}
    if open_fence:
        res["notes"].append("doctests whose code block the crate leaves open, so the added doc line is compiled: "
                            + ", ".join(sorted(open_fence)))
    ours -= open_fence
    if ours:
        res.update(ok=False, tests="FAILED: %s (%s)" % (", ".join(sorted(ours)), test_log))
    elif before:
        res["tests"] = "ok (failing before annotation too: %s)" % ", ".join(sorted(before))
    else:
        res["tests"] = "ok but for the doctests below"
    return res


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.normpath(os.path.join(here, "..", ".."))
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("crates", nargs="*", default=DEFAULT_CRATES)
    p.add_argument("--annotate", default=os.path.join(repo, "build", "core", "qv_annotate"))
    p.add_argument("--repo", default=repo)
    p.add_argument("--out", default=os.path.join(repo, "target", "real"))
    p.add_argument("--no-tests", action="store_true")
    p.add_argument("--test-timeout", type=int, default=900)
    opts = p.parse_args()
    opts.out = os.path.abspath(opts.out)

    env = dict(os.environ)
    env["CARGO_TARGET_DIR"] = os.path.join(opts.out, "target")
    env["CARGO_TERM_COLOR"] = "never"
    env.pop("RUSTC_WORKSPACE_WRAPPER", None)
    # Old crates deny lints that today's rustc has grown (serde's
    # unused_imports): lints warn, so that errors are the compiler's own.
    env["RUSTFLAGS"] = "--cap-lints=warn"

    results = []
    for name in opts.crates:
        log("--- %s" % name)
        res = run_crate(name, opts, env)
        results.append(res)
        log("    functions annotated: %s, build: %s, tests: %s" % (res.get("functions", 0), res.get("build", "-"),
                                                                  res.get("tests", "-")))
        for note in res.get("notes", []) + ([res["note"]] if "note" in res else []):
            log("    " + note)

    failures = [r for r in results if not r["ok"]]
    log("real crates: %d crates, %d functions annotated, %d failing"
        % (len(results), sum(r.get("functions", 0) for r in results), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
