// The brush type ids, listed once.  A brush names its type in parameter 22; the engine paints
// with the registered type of that id (brush_engine.h).  Generated from this list: the id
// constants paint::BRUSH_TYPE_<name>, the brush dock's type chooser, which offers, in this
// order, the rows marked BRUSH_TYPE_IN_CHOOSER whose type the engine has registered, and the
// type list of the first-generation brush panel (ui/legacy/brush_mode_lists.cpp), which offers
// the rows marked BRUSH_TYPE_IN_LEGACY_LIST, those also marked BRUSH_TYPE_DEVELOPER only in
// developer mode.
//
// QV_BRUSH_TYPES(X) calls X(name, id, Japanese label, English label, lists); the labels are
// nullptr for a type no list offers.  A new type is its own class (derived from c_brush_type,
// registered in the engine's constructor) and, when its id is not here yet, one row.
#pragma once

namespace paint {

enum : unsigned {
    BRUSH_TYPE_IN_CHOOSER = 1u,
    BRUSH_TYPE_IN_LEGACY_LIST = 2u,
    // In the first-generation list only in developer mode.
    BRUSH_TYPE_DEVELOPER = 4u,
};

} // namespace paint

// clang-format off
#define QV_BRUSH_TYPES(X)                                                                      \
    X(NORMAL, 1, "ノーマル", "normal", BRUSH_TYPE_IN_CHOOSER | BRUSH_TYPE_IN_LEGACY_LIST)      \
    /* A freehand stroke with this type keeps the airbrush ticker while the button is down. */ \
    X(AIRBRUSH, 2, nullptr, nullptr, 0)                                                        \
    X(LETTER, 4, "文字", "letter", BRUSH_TYPE_IN_CHOOSER | BRUSH_TYPE_IN_LEGACY_LIST)          \
    X(SNAPSHOT, 5, "S1", "S1", BRUSH_TYPE_IN_LEGACY_LIST | BRUSH_TYPE_DEVELOPER)               \
    /* Offered by the first-generation list; the engine registers no type of this id. */      \
    X(S2, 6, "S2", "S2", BRUSH_TYPE_IN_LEGACY_LIST | BRUSH_TYPE_DEVELOPER)                     \
    X(P1, 10, "p1", "p1", BRUSH_TYPE_IN_CHOOSER | BRUSH_TYPE_IN_LEGACY_LIST)                   \
    X(P2, 11, "p2", "p2", BRUSH_TYPE_IN_CHOOSER | BRUSH_TYPE_IN_LEGACY_LIST)                   \
    X(P3, 12, "p3", "p3", BRUSH_TYPE_IN_CHOOSER | BRUSH_TYPE_IN_LEGACY_LIST)                   \
    X(P4, 13, "p4", "p4", BRUSH_TYPE_IN_LEGACY_LIST | BRUSH_TYPE_DEVELOPER)                    \
    X(P1B, 100, nullptr, nullptr, 0)                                                           \
    X(A1, 51, "a1", "a1", BRUSH_TYPE_IN_CHOOSER | BRUSH_TYPE_IN_LEGACY_LIST)                   \
    /* The pen's tilt switches between the brush and the eraser tool. */                       \
    X(TILT_SWITCH, 201, "t1", "t1", BRUSH_TYPE_IN_CHOOSER | BRUSH_TYPE_IN_LEGACY_LIST)         \
    /* Plain dabs; a complete type that the engine does not register. */                      \
    X(T2, 202, nullptr, nullptr, 0)                                                            \
    X(T3, 203, "t3", "t3", BRUSH_TYPE_IN_CHOOSER | BRUSH_TYPE_IN_LEGACY_LIST | BRUSH_TYPE_DEVELOPER) \
    X(T4, 204, "t4", "t4", BRUSH_TYPE_IN_CHOOSER | BRUSH_TYPE_IN_LEGACY_LIST)                  \
    X(T5, 205, "t5", "t5", BRUSH_TYPE_IN_CHOOSER | BRUSH_TYPE_IN_LEGACY_LIST | BRUSH_TYPE_DEVELOPER) \
    X(T6, 206, "t6", "t6", BRUSH_TYPE_IN_CHOOSER | BRUSH_TYPE_IN_LEGACY_LIST | BRUSH_TYPE_DEVELOPER) \
    X(ST, 300, "ST", "ST", BRUSH_TYPE_IN_CHOOSER | BRUSH_TYPE_IN_LEGACY_LIST)                  \
    X(ST_LINE, 301, "ST Line", "ST Line", BRUSH_TYPE_IN_CHOOSER | BRUSH_TYPE_IN_LEGACY_LIST)
// clang-format on

namespace paint {

#define QV_BRUSH_TYPE_CONSTANT(name, id, japanese, english, lists) constexpr int BRUSH_TYPE_##name = id;
QV_BRUSH_TYPES(QV_BRUSH_TYPE_CONSTANT)
#undef QV_BRUSH_TYPE_CONSTANT

struct brush_type_row {
    int id;
    const char* japanese; // nullptr: no list offers the type
    const char* english;
    unsigned lists;       // the BRUSH_TYPE_IN_CHOOSER .. BRUSH_TYPE_DEVELOPER bits
};

#define QV_BRUSH_TYPE_ROW(name, id, japanese, english, lists) {id, japanese, english, lists},
inline constexpr brush_type_row BRUSH_TYPE_ROWS[] = {QV_BRUSH_TYPES(QV_BRUSH_TYPE_ROW)};
#undef QV_BRUSH_TYPE_ROW

} // namespace paint
