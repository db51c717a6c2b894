native_fn
fn f() {}
