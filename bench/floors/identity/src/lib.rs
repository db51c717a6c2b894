//! What any attribute costs before it does anything: the compiler's call into
//! the macro and the re-parse of the item it gets back.

use proc_macro::TokenStream;

#[proc_macro_attribute]
pub fn corresponds(_attr: TokenStream, item: TokenStream) -> TokenStream {
    item
}
