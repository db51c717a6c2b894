native_fn
fn s() {} fn t() {}
