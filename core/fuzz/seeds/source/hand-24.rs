native_fn
fn z<T: ?Sized + for<'a> Tr<'a, A = u8>, U: Iterator<Item: Copy>>(f: fn(u8) -> !, g: *const [u8], h: &dyn (Fn() -> ()) ) -> (u8,) {}
