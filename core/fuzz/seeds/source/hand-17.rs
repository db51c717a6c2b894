native_fn
fn r {}
