native_fn
fn y() { "\0\x7f\u{feff}"; b"\xff"; r##"a"#b"##; c"nul"; 'a'; b'\''; 1_000u32; 0x1p; 1e-3f64; }
