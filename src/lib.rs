//! `#[corresponds(native_fn)]`: re-emits the annotated function with three
//! documentation attributes that link the manual page of the native function
//! it wraps and make rustdoc's search find it under the native name.
//!
//! ```ignore
//! /// Makes a new widget.
//! #[quarvel_macros::corresponds(widget_new)]
//! pub fn new() -> Widget { /* ... */ }
//! ```
//!
//! The parsing and printing happen in a C++ core; src/flat.rs converts token
//! streams to and from the flat form that the core reads and writes.

extern crate proc_macro;

mod flat;

use proc_macro::TokenStream;

/// Re-emits a function with documentation that links the manual page of
/// `native_fn` and a documentation alias equal to its name.
#[proc_macro_attribute]
pub fn corresponds(attr: TokenStream, item: TokenStream) -> TokenStream {
    flat::expand(attr, item)
}
