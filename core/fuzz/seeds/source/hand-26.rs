native_fn
fn ab() { let (a, ref mut b, box c, &d, ..) = t; let [x, .., y] = arr; let 0 | 1 = n else { return }; }
