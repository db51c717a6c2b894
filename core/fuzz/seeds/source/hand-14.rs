native_fn
«pub» «fn» «p» «()» «{}»
