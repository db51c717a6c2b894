native_fn
fn aa() -> <T as Tr>::A { <Vec<u8>>::new(); ::std::mem::drop::<u8>(1); crate::x::<{ N + 1 }>() }
