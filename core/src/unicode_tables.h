// Character properties for string-literal escaping, from generated tables.
#pragma once

namespace qv::unicode {

// The Unicode property Grapheme_Extend.
bool is_grapheme_extend(char32_t c);

// False for the general categories Cc, Cf, Cs, Co, Cn, Zl, Zp and Zs, except
// U+0020; true for everything else.
bool is_printable(char32_t c);

} // namespace qv::unicode
