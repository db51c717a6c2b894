native_fn
fn m() { macro_rules! m { ($x:expr) => { $x } } m!(1); vec![1, 2, 3]; println!("{}", 1) }
