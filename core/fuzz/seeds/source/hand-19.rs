fn
fn u() {}
