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
//! The parsing and printing happen in a C++ core; this file converts token
//! streams to and from the flat form that the core reads and writes
//! (core/include/quarvel/flat.h), around one call of the core's `qv_expand`.

extern crate proc_macro;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::os::raw::c_char;

/// Re-emits a function with documentation that links the manual page of
/// `native_fn` and a documentation alias equal to its name.
#[proc_macro_attribute]
pub fn corresponds(attr: TokenStream, item: TokenStream) -> TokenStream {
    expand(attr, item)
}

/// Flattens both streams, runs the core on them and rebuilds its output.
fn expand(attr: TokenStream, item: TokenStream) -> TokenStream {
    let mut flat = Flattener::new();
    let arg_len = flat.push_stream(attr);
    let item_len = flat.push_stream(item);
    let input = ffi::Input {
        arena: flat.arena.as_ptr() as *const c_char,
        arena_len: flat.arena.len(),
        tokens: flat.tokens.as_ptr(),
        arg_len,
        item_len,
        call_site: CALL_SITE,
    };
    // SAFETY: `input` points into `flat`, which outlives the call; the core
    // reads it only during the call and hands back an output that we free.
    let output = unsafe { ffi::qv_expand(&input) };
    let result = {
        // SAFETY: the core returns a valid output that stays alive until it is freed below.
        let out = unsafe { &*output };
        rebuild(out, &flat)
    };
    // SAFETY: `output` came from qv_expand and is freed exactly once.
    unsafe { ffi::qv_output_free(output) };
    drop(flat);
    result
}

/// The span handle of the attribute's call site.
const CALL_SITE: u32 = 0;

/// The input streams in the flat form, with the spans and leaf tokens that
/// the handles in the core's output refer to.
struct Flattener {
    tokens: Vec<ffi::Token>,
    /// The original leaf token for each entry of `tokens`; `None` for groups.
    leaves: Vec<Option<TokenTree>>,
    spans: Vec<Span>,
    arena: String,
}

impl Flattener {
    fn new() -> Self {
        Flattener { tokens: Vec::new(), leaves: Vec::new(), spans: vec![Span::call_site()], arena: String::new() }
    }

    fn span(&mut self, span: Span) -> u32 {
        self.spans.push(span);
        (self.spans.len() - 1) as u32
    }

    fn text(&mut self, text: &str) -> (u32, u32) {
        let at = self.arena.len() as u32;
        self.arena.push_str(text);
        (at, text.len() as u32)
    }

    /// Appends a stream depth first, without recursion, and returns the
    /// number of entries it took.
    fn push_stream(&mut self, stream: TokenStream) -> u32 {
        let start = self.tokens.len();
        let mut open: Vec<(proc_macro::token_stream::IntoIter, usize)> = vec![(stream.into_iter(), usize::MAX)];
        while let Some((iter, header)) = open.last_mut() {
            match iter.next() {
                Some(TokenTree::Group(group)) => {
                    let index = self.push_group(&group);
                    open.push((group.stream().into_iter(), index));
                }
                Some(leaf) => self.push_leaf(leaf),
                None => {
                    let header = *header;
                    if header != usize::MAX {
                        self.tokens[header].extent = (self.tokens.len() - header - 1) as u32;
                    }
                    open.pop();
                }
            }
        }
        (self.tokens.len() - start) as u32
    }

    fn push_group(&mut self, group: &Group) -> usize {
        let delim = match group.delimiter() {
            Delimiter::Parenthesis => ffi::PAREN,
            Delimiter::Brace => ffi::BRACE,
            Delimiter::Bracket => ffi::BRACKET,
            Delimiter::None => ffi::NONE,
        };
        let token = ffi::Token {
            kind: ffi::GROUP,
            delim,
            span: self.span(group.span()),
            open: self.span(group.span_open()),
            close: self.span(group.span_close()),
            ..ffi::Token::default()
        };
        self.tokens.push(token);
        self.leaves.push(None);
        self.tokens.len() - 1
    }

    fn push_leaf(&mut self, leaf: TokenTree) {
        let mut token = ffi::Token { span: self.span(leaf.span()), ..ffi::Token::default() };
        match &leaf {
            TokenTree::Ident(ident) => {
                let text = ident.to_string();
                token.kind = ffi::IDENT;
                let name = match text.strip_prefix("r#") {
                    Some(name) => {
                        token.flags |= ffi::FLAG_RAW;
                        name
                    }
                    None => &text,
                };
                (token.text, token.text_len) = self.text(name);
            }
            TokenTree::Punct(punct) => {
                token.kind = ffi::PUNCT;
                if punct.spacing() == Spacing::Joint {
                    token.flags |= ffi::FLAG_JOINT;
                }
                let mut buf = [0u8; 4];
                (token.text, token.text_len) = self.text(punct.as_char().encode_utf8(&mut buf));
            }
            TokenTree::Literal(literal) => {
                token.kind = ffi::LITERAL;
                (token.text, token.text_len) = self.text(&literal.to_string());
            }
            TokenTree::Group(_) => unreachable!("groups are pushed by push_group"),
        }
        self.tokens.push(token);
        self.leaves.push(Some(leaf));
    }
}

/// Turns the core's flat output into the host's token stream, without
/// recursion: each open group collects its trees until its extent is used up.
fn rebuild(out: &ffi::Output, flat: &Flattener) -> TokenStream {
    // SAFETY: the core guarantees `entries` holds `count` entries and `arena`
    // holds `arena_len` bytes of UTF-8 text for as long as the output lives.
    let entries = unsafe { std::slice::from_raw_parts(out.entries, out.count) };
    let arena = unsafe { std::slice::from_raw_parts(out.arena as *const u8, out.arena_len) };
    let text = |e: &ffi::Out| -> &str {
        let bytes = &arena[e.value as usize..(e.value + e.text_len) as usize];
        std::str::from_utf8(bytes).expect("the core writes UTF-8 text")
    };
    let span = |handle: u32| flat.spans[handle as usize];

    struct Open {
        trees: Vec<TokenTree>,
        delim: Delimiter,
        span: Span,
        end: usize,
    }
    let mut stack = vec![Open { trees: Vec::new(), delim: Delimiter::None, span: Span::call_site(), end: usize::MAX }];
    for (i, e) in entries.iter().enumerate() {
        let top = &mut stack.last_mut().expect("the outermost stream stays open").trees;
        match e.kind {
            ffi::OUT_COPY => {
                let leaf = flat.leaves[e.value as usize].clone().expect("copies refer to leaf tokens");
                top.push(leaf);
            }
            ffi::OUT_IDENT => {
                let s = text(e);
                let ident =
                    if e.flags & ffi::FLAG_RAW != 0 { Ident::new_raw(s, span(e.span)) } else { Ident::new(s, span(e.span)) };
                top.push(ident.into());
            }
            ffi::OUT_PUNCT => {
                let spacing = if e.flags & ffi::FLAG_JOINT != 0 { Spacing::Joint } else { Spacing::Alone };
                let mut punct = Punct::new(char::from(e.value as u8), spacing);
                punct.set_span(span(e.span));
                top.push(punct.into());
            }
            ffi::OUT_STRING => {
                let mut literal: Literal = text(e).parse().expect("the core writes a valid string literal");
                literal.set_span(span(e.span));
                top.push(literal.into());
            }
            ffi::OUT_LEX => {
                let lexed: TokenStream = text(e).parse().expect("the core's fixed text lexes");
                top.extend(lexed);
            }
            ffi::OUT_GROUP => {
                let delim = match e.delim {
                    ffi::PAREN => Delimiter::Parenthesis,
                    ffi::BRACE => Delimiter::Brace,
                    ffi::BRACKET => Delimiter::Bracket,
                    _ => Delimiter::None,
                };
                stack.push(Open { trees: Vec::new(), delim, span: span(e.span), end: i + 1 + e.extent as usize });
            }
            other => panic!("unknown output entry kind {other}"),
        }
        while stack.len() > 1 && stack.last().is_some_and(|g| g.end == i + 1) {
            let done = stack.pop().expect("checked above");
            let mut group = Group::new(done.delim, done.trees.into_iter().collect());
            group.set_span(done.span);
            stack.last_mut().expect("checked above").trees.push(group.into());
        }
    }
    stack.pop().expect("the outermost stream").trees.into_iter().collect()
}

/// The flat token form shared with the C++ core (core/include/quarvel/flat.h).
mod ffi {
    use std::os::raw::c_char;

    pub const IDENT: u8 = 0;
    pub const PUNCT: u8 = 1;
    pub const LITERAL: u8 = 2;
    pub const GROUP: u8 = 3;

    pub const PAREN: u8 = 0;
    pub const BRACE: u8 = 1;
    pub const BRACKET: u8 = 2;
    pub const NONE: u8 = 3;

    pub const FLAG_RAW: u8 = 1;
    pub const FLAG_JOINT: u8 = 2;

    pub const OUT_COPY: u8 = 0;
    pub const OUT_IDENT: u8 = 1;
    pub const OUT_PUNCT: u8 = 2;
    pub const OUT_GROUP: u8 = 3;
    pub const OUT_STRING: u8 = 4;
    pub const OUT_LEX: u8 = 5;

    #[repr(C)]
    #[derive(Clone, Copy, Default)]
    pub struct Token {
        pub kind: u8,
        pub flags: u8,
        pub delim: u8,
        pub reserved: u8,
        pub text: u32,
        pub text_len: u32,
        pub span: u32,
        pub open: u32,
        pub close: u32,
        pub extent: u32,
    }

    #[repr(C)]
    pub struct Input {
        pub arena: *const c_char,
        pub arena_len: usize,
        pub tokens: *const Token,
        pub arg_len: u32,
        pub item_len: u32,
        pub call_site: u32,
    }

    #[repr(C)]
    pub struct Out {
        pub kind: u8,
        pub flags: u8,
        pub delim: u8,
        pub reserved: u8,
        pub value: u32,
        pub text_len: u32,
        pub span: u32,
        pub extent: u32,
    }

    #[repr(C)]
    pub struct Output {
        pub entries: *const Out,
        pub count: usize,
        pub arena: *const c_char,
        pub arena_len: usize,
    }

    extern "C" {
        pub fn qv_expand(input: *const Input) -> *mut Output;
        pub fn qv_output_free(output: *mut Output);
    }
}
