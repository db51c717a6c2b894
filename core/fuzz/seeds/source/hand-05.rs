native_fn
fn g<T, 'a>() where for<'b> T: Fn(&'b u8) -> &'b u8 {}
