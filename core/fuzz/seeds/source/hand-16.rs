native_fn
fn q();
