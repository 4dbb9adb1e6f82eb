#include "brush/brush_engine.h"

namespace paint {

namespace {
BrushEngine* g_engine = nullptr;
}

BrushEngine::BrushEngine()
{
    g_engine = this;
}

BrushEngine::~BrushEngine()
{
    if (g_engine == this)
        g_engine = nullptr;
}

BrushEngine* get_brush_engine()
{
    return g_engine;
}

} // namespace paint
