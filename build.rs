//! Compiles the C++ core into a static library that the proc-macro links.
//!
//! Honours CXX, CXXFLAGS and AR, and runs as many compiler processes at once
//! as cargo grants jobs (NUM_JOBS).

use std::env;
use std::ffi::OsString;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Child, Command};

const CORE_DIRS: [&str; 2] = ["core/src", "core/include"];

fn main() {
    for dir in CORE_DIRS {
        println!("cargo:rerun-if-changed={dir}");
    }
    for var in ["CXX", "CXXFLAGS", "AR"] {
        println!("cargo:rerun-if-env-changed={var}");
    }

    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR is set by cargo"));
    let mut sources = Vec::new();
    collect_sources(Path::new("core/src"), &mut sources);
    // Largest first: the longest compiles start at once instead of trailing
    // behind a queue of short ones.
    sources.sort_by_key(|path| (std::cmp::Reverse(fs::metadata(path).map(|m| m.len()).unwrap_or(0)), path.clone()));

    let objects = compile_all(&sources, &out_dir);
    let lib = out_dir.join("libquarvel_core.a");
    let _ = fs::remove_file(&lib);
    let ar = env::var_os("AR").unwrap_or_else(|| "ar".into());
    run(Command::new(ar).arg("crs").arg(&lib).args(&objects));

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=quarvel_core");
    println!("cargo:rustc-link-lib=dylib=stdc++");
}

fn collect_sources(dir: &Path, out: &mut Vec<PathBuf>) {
    let entries = fs::read_dir(dir).unwrap_or_else(|e| panic!("reading {}: {e}", dir.display()));
    for entry in entries {
        let path = entry.expect("directory entry").path();
        if path.is_dir() {
            collect_sources(&path, out);
        } else if path.extension().is_some_and(|e| e == "cpp") {
            out.push(path);
        }
    }
}

fn compile_all(sources: &[PathBuf], out_dir: &Path) -> Vec<PathBuf> {
    let cxx = env::var_os("CXX").unwrap_or_else(|| "c++".into());
    let flags = compile_flags();
    let jobs = env::var("NUM_JOBS").ok().and_then(|n| n.parse().ok()).unwrap_or(1usize).max(1);

    let mut objects = Vec::new();
    let mut running: Vec<(Child, PathBuf)> = Vec::new();
    for source in sources {
        let object = out_dir.join(object_name(source));
        if running.len() >= jobs {
            let (child, src) = running.remove(0);
            wait(child, &src);
        }
        let child = Command::new(&cxx)
            .args(&flags)
            .arg("-c")
            .arg(source)
            .arg("-o")
            .arg(&object)
            .spawn()
            .unwrap_or_else(|e| panic!("starting the C++ compiler {cxx:?}: {e}"));
        running.push((child, source.clone()));
        objects.push(object);
    }
    for (child, src) in running {
        wait(child, &src);
    }
    objects
}

fn compile_flags() -> Vec<OsString> {
    let mut flags: Vec<OsString> = ["-std=c++20", "-O2", "-fPIC", "-fvisibility=hidden", "-Icore/include", "-Icore/src"]
        .iter()
        .map(OsString::from)
        .collect();
    if let Ok(extra) = env::var("CXXFLAGS") {
        flags.extend(extra.split_whitespace().map(OsString::from));
    }
    flags
}

// core/src/syntax/expr.cpp becomes syntax_expr.o, so names never collide.
fn object_name(source: &Path) -> String {
    let rel = source.strip_prefix("core/src").unwrap_or(source);
    let stem = rel.with_extension("").to_string_lossy().replace(['/', '\\'], "_");
    format!("{stem}.o")
}

fn wait(mut child: Child, source: &Path) {
    let status = child.wait().expect("waiting for the C++ compiler");
    assert!(status.success(), "compiling {} failed", source.display());
}

fn run(cmd: &mut Command) {
    let status = cmd.status().unwrap_or_else(|e| panic!("running {cmd:?}: {e}"));
    assert!(status.success(), "{cmd:?} failed");
}
