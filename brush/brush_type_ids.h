// The brush type ids, listed once.  A brush names its type in parameter 22; the engine paints
// with the registered type of that id (brush_engine.h).  Generated from this list: the id
// constants paint::BRUSH_TYPE_<name>, and the brush dock's type chooser, which offers, in this
// order, the rows with a label whose type the engine has registered.
//
// QV_BRUSH_TYPES(X) calls X(name, id, Japanese label, English label); the labels are nullptr
// for a type the chooser does not offer.  A new type is its own class (derived from
// c_brush_type, registered in the engine's constructor) and, when its id is not here yet, one
// row.
#pragma once

// clang-format off
#define QV_BRUSH_TYPES(X)                                                                      \
    X(NORMAL, 1, "ノーマル", "normal")                                                         \
    /* A freehand stroke with this type keeps the airbrush ticker while the button is down. */ \
    X(AIRBRUSH, 2, nullptr, nullptr)                                                           \
    X(LETTER, 4, "文字", "letter")                                                             \
    X(SNAPSHOT, 5, nullptr, nullptr)                                                           \
    X(P1, 10, "p1", "p1")                                                                      \
    X(P2, 11, "p2", "p2")                                                                      \
    X(P3, 12, "p3", "p3")                                                                      \
    X(P4, 13, nullptr, nullptr)                                                                \
    X(P1B, 100, nullptr, nullptr)                                                              \
    X(A1, 51, "a1", "a1")                                                                      \
    /* The pen's tilt switches between the brush and the eraser tool. */                       \
    X(TILT_SWITCH, 201, "t1", "t1")                                                            \
    /* Plain dabs; a complete type that the engine does not register. */                      \
    X(T2, 202, nullptr, nullptr)                                                               \
    X(T3, 203, "t3", "t3")                                                                     \
    X(T4, 204, "t4", "t4")                                                                     \
    X(T5, 205, "t5", "t5")                                                                     \
    X(T6, 206, "t6", "t6")                                                                     \
    X(ST, 300, "ST", "ST")                                                                     \
    X(ST_LINE, 301, "ST Line", "ST Line")
// clang-format on

namespace paint {

#define QV_BRUSH_TYPE_CONSTANT(name, id, japanese, english) constexpr int BRUSH_TYPE_##name = id;
QV_BRUSH_TYPES(QV_BRUSH_TYPE_CONSTANT)
#undef QV_BRUSH_TYPE_CONSTANT

struct brush_type_row {
    int id;
    const char* japanese; // nullptr: the type chooser does not offer the type
    const char* english;
};

#define QV_BRUSH_TYPE_ROW(name, id, japanese, english) {id, japanese, english},
inline constexpr brush_type_row BRUSH_TYPE_ROWS[] = {QV_BRUSH_TYPES(QV_BRUSH_TYPE_ROW)};
#undef QV_BRUSH_TYPE_ROW

} // namespace paint
