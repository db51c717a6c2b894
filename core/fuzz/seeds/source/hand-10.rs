native_fn
fn l() { unsafe { *ptr = 1 }; async move { x.await? }; const { 1 }; x as u8 as i64; &mut *y; !z; -w; a.b.0.c(d)[e]; }
