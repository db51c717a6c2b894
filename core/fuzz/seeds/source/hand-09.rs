native_fn
fn k() { let s = S { a: 1, ..Default::default() }; if let S { a, .. } = s {} else { return; } }
