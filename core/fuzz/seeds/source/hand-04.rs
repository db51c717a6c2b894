native_fn
fn m(self: Box<Self>, mut a: i32, (b, c): (u8, u8), Point { x, .. }: Point, [d, e @ ..]: [u8; 3]) {}
