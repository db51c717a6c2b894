native_fn
fn i() -> impl Iterator<Item = dyn Fn() + Send> { loop { break 'outer; } }
