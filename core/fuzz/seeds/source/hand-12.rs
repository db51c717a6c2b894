native_fn
fn n() { let «x» = «1 + 2»; «f»(«»); }
