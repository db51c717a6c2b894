native_fn
/// Docs.
#[inline]
pub(crate) const async unsafe extern "C" fn f<'a, T: Clone + 'a, const N: usize>(x: &'a [T; N], ...) -> Option<&'a T> where T: Sized, { x.first() }
