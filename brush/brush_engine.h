// The brush engine as far as the brush library reaches it: the tip bitmap it paints with.
//
// There is at most one engine; it publishes itself when it is made and withdraws when it goes.
// The brush library hands it the current brush's tip whenever the current brush or its tip
// changes.
#pragma once

namespace paint {

class BrushBitmap;

class BrushEngine {
public:
    BrushEngine();
    virtual ~BrushEngine();
    BrushEngine(const BrushEngine&) = delete;
    BrushEngine& operator=(const BrushEngine&) = delete;

    // The library's tip bitmap (not owned; the library keeps it until it goes).
    void set_tip_bitmap(BrushBitmap* bitmap) { tip_ = bitmap; }
    BrushBitmap* tip_bitmap() const { return tip_; }

private:
    BrushBitmap* tip_ = nullptr;
};

// The engine, null while there is none.
BrushEngine* get_brush_engine();

} // namespace paint
