native_fn
#[doc = "x"] #[cfg_attr(all(), inline)] #[path::to::attr = 1 + 2] fn ad() { #![inner] #![doc = "\t"] }
