native_fn
struct S;
