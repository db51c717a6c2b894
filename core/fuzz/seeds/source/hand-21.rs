native_fn
fn w(x: u8, self) {}
