// The blend modes, listed once.  Everything that depends on the set of modes is generated
// from this list: the key constants (blend.h), both kernel switches, the display names and
// name parsing, and the mapping to the keys a PSD file writes (blend.cpp).
//
// QV_BLEND_MODES(X) calls X(id, key, mixer, Japanese name, English name, PSD key):
//  - id: the constant is paint::BLEND_<id>;
//  - key: the four characters of the layer's blend key;
//  - mixer: what the kernels of both families blend towards (raster/blend_kernels.h):
//    channel_mix<mode_...> for the per-channel modes, color_mix for the whole-pixel colour
//    mode (colour edition only), no_mix for a key without a kernel of its own (both
//    dispatches blend it as 'norm');
//  - names: the blend-mode list's names, nullptr for a mode that list does not show;
//  - PSD key: the key written to a PSD file for the mode, read back as the mode's key.
#pragma once

// clang-format off
#define QV_BLEND_MODES(X)                                                                      \
    X(NORM, "norm", channel_mix<mode_norm>, "通常", "normal", "norm")       /* normal */        \
    X(MUL, "mul ", channel_mix<mode_mul>, "乗算", "multi", "mul ")          /* multiply */      \
    X(SCRN, "scrn", channel_mix<mode_scrn>, "スクリーン", "screen", "scrn") /* screen */        \
    X(OVER, "over", channel_mix<mode_over>, "オーバーレイ", "overlay", "over") /* overlay */    \
    X(HLIT, "hLit", channel_mix<mode_hlit>, nullptr, nullptr, "hLit")       /* hard light */    \
    X(LDDG, "lddg", channel_mix<mode_lddg>, "加算", "add", "lddg")          /* add */           \
    X(SUB, "sub ", channel_mix<mode_sub>, nullptr, nullptr, "fsub")         /* subtract */      \
    X(DIV, "div ", channel_mix<mode_div>, nullptr, nullptr, "div ")         /* colour dodge */  \
    X(IDIV, "idiv", channel_mix<mode_idiv>, nullptr, nullptr, "idiv")       /* colour burn */   \
    X(LBRN, "lbrn", channel_mix<mode_lbrn>, nullptr, nullptr, "lbrn")       /* linear burn */   \
    X(LLIT, "lLit", channel_mix<mode_llit>, nullptr, nullptr, "lLit")       /* linear light */  \
    X(PLIT, "pLit", channel_mix<mode_plit>, nullptr, nullptr, "pLit")       /* pin light */     \
    X(VLIT, "vLit", channel_mix<mode_vlit>, nullptr, nullptr, "vLit")       /* vivid light */   \
    X(DARK, "dark", channel_mix<mode_dark>, nullptr, nullptr, "dark")       /* darken */        \
    X(LITE, "lite", channel_mix<mode_lite>, nullptr, nullptr, "lite")       /* lighten */       \
    X(DIFF, "diff", channel_mix<mode_diff>, nullptr, nullptr, "diff")       /* difference */    \
    X(SMUD, "smud", channel_mix<mode_smud>, nullptr, nullptr, "smud")       /* exclusion */     \
    X(COLR, "colr", color_mix, "カラー", "color", "colr")                   /* colour */        \
    /* A pass-through folder: dissolved into its parent by the compositing tree. */            \
    X(PASS, "pass", no_mix, "通過", "pass", "pass")                                            \
    /* A layer blended by a script or plug-in blend function; 'norm' when it has none. */      \
    X(QASS, "qass", channel_mix<mode_norm>, "?", "?", "qass")
// clang-format on
