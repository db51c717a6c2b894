//! A safe wrapper around the native widget library.
//!
//! Each wrapper names the native function it stands for with
//! `#[corresponds(...)]`: its page links that function's manual page, and
//! searching these pages for the native name (try `widget_new`) finds it.
//!
//! The widgets live in Rust memory here, so the crate builds without the
//! native library; only [`c_label_len`] calls into C (the C library's
//! `strlen`).

use std::ffi::{c_char, CStr};
use std::fmt;

use quarvel_macros::corresponds;

mod sys {
    use std::ffi::c_char;

    extern "C" {
        pub fn strlen(s: *const c_char) -> usize;
    }
}

/// An error reported by the widget library.
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub enum Error {
    /// A width or a height of zero.
    EmptySize,
    /// A label with a NUL byte, which the native library cannot store.
    NulInLabel,
}

impl fmt::Display for Error {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(match self {
            Error::EmptySize => "a widget needs a width and a height above zero",
            Error::NulInLabel => "a label cannot hold a NUL byte",
        })
    }
}

impl std::error::Error for Error {}

/// The version of the native library that these bindings follow, as
/// (major, minor, patch).
#[corresponds(widget_version)]
pub fn version() -> (u32, u32, u32) {
    (2, 4, 1)
}

/// The same version as text, such as `"2.4.1"`.
#[corresponds(widget_version_string)]
pub fn version_string() -> String {
    let (major, minor, patch) = version();
    format!("{major}.{minor}.{patch}")
}

/// The length in bytes of a label, counted by the C library the way the
/// native library counts it before it copies the label.
#[corresponds(strlen)]
pub fn c_label_len(label: &CStr) -> usize {
    // SAFETY: a CStr is NUL-terminated and stays valid during the call.
    unsafe { sys::strlen(label.as_ptr() as *const c_char) }
}

/// A width and a height, in pixels.
#[derive(Debug, Clone, Copy, PartialEq, Eq, Default)]
pub struct Size {
    /// Across, in pixels.
    pub width: u32,
    /// Down, in pixels.
    pub height: u32,
}

/// What a widget shows, which decides how the native library draws it.
#[derive(Debug, Clone, Copy, PartialEq, Eq, Default)]
pub enum Kind {
    /// A frame for other widgets.
    #[default]
    Panel,
    /// A label that can be pressed.
    Button,
    /// A label only.
    Text,
}

/// A labelled rectangle that may hold child widgets.
#[derive(Debug, Clone, PartialEq, Eq)]
pub struct Widget {
    name: String,
    label: String,
    kind: Kind,
    size: Size,
    visible: bool,
    children: Vec<Widget>,
}

impl Widget {
    /// Makes a hidden panel with an empty label and no size.
    #[corresponds(widget_new)]
    pub fn new(name: impl Into<String>) -> Self {
        Widget {
            name: name.into(),
            label: String::new(),
            kind: Kind::default(),
            size: Size::default(),
            visible: false,
            children: Vec::new(),
        }
    }

    /// Makes a panel that holds `children`, in their order.
    #[corresponds(widget_new_with_children)]
    pub fn with_children<I>(name: &str, children: I) -> Self
    where
        I: IntoIterator<Item = Widget>,
    {
        let mut widget = Widget::new(name);
        widget.children.extend(children);
        widget
    }

    /// The name given when the widget was made.
    #[must_use]
    #[corresponds(widget_get_name)]
    pub fn name(&self) -> &str {
        &self.name
    }

    /// The text shown on the widget.
    #[corresponds(widget_get_label)]
    pub fn label(&self) -> &str {
        &self.label
    }

    /// Sets the text shown on the widget.
    ///
    /// # Errors
    ///
    /// [`Error::NulInLabel`] if `label` holds a NUL byte.
    #[corresponds(widget_set_label)]
    pub fn set_label(&mut self, label: &str) -> Result<(), Error> {
        if label.contains('\0') {
            return Err(Error::NulInLabel);
        }
        self.label = label.to_owned();
        Ok(())
    }

    /// Changes what the widget shows.
    #[corresponds(widget_set_type)]
    pub fn set_type(&mut self, r#type: Kind) {
        self.kind = r#type;
    }

    /// What the widget shows.
    #[corresponds(widget_get_type)]
    pub fn kind(&self) -> Kind {
        self.kind
    }

    /// The widget's size. The native library comes from Zürich and keeps
    /// its German name for this one.
    #[corresponds(widget_größe)]
    pub fn size(&self) -> Size {
        self.size
    }

    /// Gives the widget a new size.
    ///
    /// # Errors
    ///
    /// [`Error::EmptySize`] if the width or the height is zero; the size is
    /// then left as it was.
    #[corresponds(widget_resize)]
    pub fn resize(&mut self, Size { width, height }: Size) -> Result<(), Error> {
        if width == 0 || height == 0 {
            return Err(Error::EmptySize);
        }
        self.size = Size { width, height };
        Ok(())
    }

    /// Whether the name matches `pattern`, in which `*` stands for any run
    /// of characters. The native function is called `match`.
    #[corresponds(r#match)]
    pub fn matches(&self, pattern: &str) -> bool {
        glob_match(pattern.as_bytes(), self.name.as_bytes())
    }

    /// Makes the widget visible.
    #[corresponds(widget_show)]
    pub fn show(&mut self) {
        self.visible = true;
    }

    /// Whether the widget is visible.
    #[corresponds(widget_is_visible)]
    pub const fn is_visible(&self) -> bool {
        self.visible
    }

    /// Appends `child` after the widget's other children.
    #[corresponds(widget_add_child)]
    pub fn add_child(&mut self, child: Widget) -> &mut Self {
        self.children.push(child);
        self
    }

    /// The widget's children, in order.
    #[corresponds(widget_children)]
    pub fn children(&self) -> impl Iterator<Item = &Widget> + '_ {
        self.children.iter()
    }

    /// Calls `visit` on the widget and then on each of its descendants,
    /// depth first.
    #[corresponds(widget_foreach)]
    pub fn for_each<'a, F>(&'a self, mut visit: F)
    where
        F: FnMut(&'a Widget),
    {
        let mut stack = vec![self];
        while let Some(widget) = stack.pop() {
            visit(widget);
            stack.extend(widget.children.iter().rev());
        }
    }
}

impl fmt::Display for Widget {
    /// Writes the widget's name and label, such as `ok: "OK"`.
    #[corresponds(widget_describe)]
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "{}: {:?}", self.name, self.label)
    }
}

fn glob_match(pattern: &[u8], name: &[u8]) -> bool {
    match pattern.split_first() {
        None => name.is_empty(),
        Some((b'*', rest)) => (0..=name.len()).any(|skip| glob_match(rest, &name[skip..])),
        Some((&first, rest)) => name.first() == Some(&first) && glob_match(rest, &name[1..]),
    }
}
