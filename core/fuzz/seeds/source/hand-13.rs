native_fn
«» fn o() {}
