
fn v() {}
