//! Compiles the echo core with the flags quarvel_macros' build script uses.

use std::env;
use std::path::PathBuf;
use std::process::Command;

fn main() {
    println!("cargo:rerun-if-changed=copy.cpp");
    println!("cargo:rerun-if-changed=../../../core/include");
    println!("cargo:rerun-if-env-changed=CXX");
    println!("cargo:rerun-if-env-changed=CXXFLAGS");
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR is set by cargo"));
    let cxx = env::var_os("CXX").unwrap_or_else(|| "c++".into());
    let object = out_dir.join("copy.o");
    let mut cmd = Command::new(cxx);
    cmd.args(["-std=c++20", "-O2", "-fPIC", "-fvisibility=hidden", "-I../../../core/include", "-c", "copy.cpp", "-o"]);
    cmd.arg(&object);
    if let Ok(extra) = env::var("CXXFLAGS") {
        cmd.args(extra.split_whitespace());
    }
    run(&mut cmd);
    let lib = out_dir.join("libbench_walk_core.a");
    let _ = std::fs::remove_file(&lib);
    run(Command::new(env::var_os("AR").unwrap_or_else(|| "ar".into())).arg("crs").arg(&lib).arg(&object));
    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=bench_walk_core");
    println!("cargo:rustc-link-lib=dylib=stdc++");
}

fn run(cmd: &mut Command) {
    let status = cmd.status().unwrap_or_else(|e| panic!("running {cmd:?}: {e}"));
    assert!(status.success(), "{cmd:?} failed");
}
