native_fn
fn joilot(n: usize) {
    if n > 0 {
 n(||lot(n - 1), || join_a_lot(n - 1));
    }else
}
