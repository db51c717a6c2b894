native_fn
fn x(...,  y: u8) {}
