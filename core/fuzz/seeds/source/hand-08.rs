native_fn
fn j() { 'outer: for x in 0..10 { while let Some(y) = it.next() { continue 'outer; } } }
