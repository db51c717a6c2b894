r#fn
impl X { fn m(&'a mut self, _: u8) {} }
