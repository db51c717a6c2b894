//! The token-walk floor plus the three documentation attributes that
//! quarvel_macros adds, built the way its core builds them: what the
//! compiler pays for the output itself, without any parsing.

extern crate proc_macro;

#[path = "../../../../src/flat.rs"]
mod flat;

use proc_macro::TokenStream;

#[proc_macro_attribute]
pub fn corresponds(attr: TokenStream, item: TokenStream) -> TokenStream {
    flat::expand(attr, item)
}
