//! Compiles the floor's one-file core (core.cpp beside Cargo.toml) with the
//! flags quarvel_macros' build script uses. The docs floor runs it too.

use std::env;
use std::path::PathBuf;
use std::process::Command;

fn main() {
    println!("cargo:rerun-if-changed=core.cpp");
    println!("cargo:rerun-if-changed=../../../core/include");
    println!("cargo:rerun-if-env-changed=CXX");
    println!("cargo:rerun-if-env-changed=CXXFLAGS");
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR is set by cargo"));
    let cxx = env::var_os("CXX").unwrap_or_else(|| "c++".into());
    let name = format!("{}_core", env::var("CARGO_PKG_NAME").expect("cargo sets the package name"));
    let object = out_dir.join("core.o");
    let mut cmd = Command::new(cxx);
    cmd.args(["-std=c++20", "-O2", "-fPIC", "-fvisibility=hidden", "-I../../../core/include", "-c", "core.cpp", "-o"]);
    cmd.arg(&object);
    if let Ok(extra) = env::var("CXXFLAGS") {
        cmd.args(extra.split_whitespace());
    }
    run(&mut cmd);
    let lib = out_dir.join(format!("lib{name}.a"));
    let _ = std::fs::remove_file(&lib);
    run(Command::new(env::var_os("AR").unwrap_or_else(|| "ar".into())).arg("crs").arg(&lib).arg(&object));
    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static={name}");
    println!("cargo:rustc-link-lib=dylib=stdc++");
}

fn run(cmd: &mut Command) {
    let status = cmd.status().unwrap_or_else(|e| panic!("running {cmd:?}: {e}"));
    assert!(status.success(), "{cmd:?} failed");
}
