/*
 * The flat token form: the one contract between the Rust face (src/lib.rs)
 * and the C++ core.
 *
 * A token stream is laid out as a flat array in depth-first order. A group
 * entry is followed by its contents; its `extent` counts every entry inside
 * it, nested ones included, so the group ends at index + 1 + extent.
 *
 * Spans are plain integer handles into a table that the Rust side keeps for
 * one call; a handle is meaningless after the call returns.
 *
 * The core makes no callbacks and never unwinds: `qv_expand` is noexcept and
 * always returns an output that `qv_output_free` must release.
 */
#ifndef QUARVEL_FLAT_H
#define QUARVEL_FLAT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t qv_span;

/* Token kinds. */
enum { QV_IDENT = 0, QV_PUNCT = 1, QV_LITERAL = 2, QV_GROUP = 3 };

/* Group delimiters. */
enum { QV_PAREN = 0, QV_BRACE = 1, QV_BRACKET = 2, QV_NONE = 3 };

/* Token flags. */
enum {
    QV_FLAG_RAW = 1,   /* identifier written with the r# prefix */
    QV_FLAG_JOINT = 2  /* punctuation joined to the punctuation that follows */
};

typedef struct qv_token {
    uint8_t kind;
    uint8_t flags;
    uint8_t delim;     /* groups only */
    uint8_t reserved;
    /* Text in the input arena: an identifier's name without r#, the one
     * punctuation character, or a literal's source text. Empty for groups. */
    uint32_t text;
    uint32_t text_len;
    qv_span span;      /* groups: the span of the whole group */
    qv_span open;      /* groups only: opening delimiter */
    qv_span close;     /* groups only: closing delimiter */
    uint32_t extent;   /* groups only: number of entries inside */
} qv_token;

typedef struct qv_input {
    const char *arena;
    size_t arena_len;
    /* The argument occupies tokens[0, arg_len), the item the arg_len entries
     * that follow it. */
    const qv_token *tokens;
    uint32_t arg_len;
    uint32_t item_len;
    qv_span call_site;
} qv_input;

/* Output entry kinds. */
enum {
    QV_OUT_COPY = 0,   /* an input leaf token, by index, as it came */
    QV_OUT_IDENT = 1,  /* a new identifier: text, raw flag, span */
    QV_OUT_PUNCT = 2,  /* a new punctuation character: value, joint flag, span */
    QV_OUT_GROUP = 3,  /* a new group: delim, span for all three, extent */
    QV_OUT_STRING = 4, /* a new literal from its source text (quotes included), span */
    QV_OUT_LEX = 5     /* a fixed text for the host to lex; the host's span */
};

typedef struct qv_out {
    uint8_t kind;
    uint8_t flags;
    uint8_t delim;
    uint8_t reserved;
    /* COPY: input token index. PUNCT: the character. IDENT, STRING, LEX:
     * offset of the text in the output arena. */
    uint32_t value;
    uint32_t text_len;
    qv_span span;
    uint32_t extent;   /* groups only: number of entries inside */
} qv_out;

typedef struct qv_output {
    const qv_out *entries;
    size_t count;
    const char *arena;
    size_t arena_len;
} qv_output;

/* Expands one use of the attribute. Never returns null. */
qv_output *qv_expand(const qv_input *input)
#ifdef __cplusplus
    noexcept
#endif
    ;

void qv_output_free(qv_output *output)
#ifdef __cplusplus
    noexcept
#endif
    ;

#ifdef __cplusplus
}
#endif

#endif
