//! Both streams go to the flat form and the item is rebuilt from the core's
//! output, through the very conversion code that quarvel_macros uses; only
//! the parse and print in between are missing.

extern crate proc_macro;

#[path = "../../../../src/flat.rs"]
mod flat;

use proc_macro::TokenStream;

#[proc_macro_attribute]
pub fn corresponds(attr: TokenStream, item: TokenStream) -> TokenStream {
    flat::expand(attr, item)
}
