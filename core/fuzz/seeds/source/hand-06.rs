native_fn
fn h() { #![allow(unused)] let x = |a: u8, b| -> u8 { a + b }; ;; match x { Some(1..=5) | None if true => {}, _ => unreachable!() } }
