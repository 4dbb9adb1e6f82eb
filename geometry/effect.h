// What the image effects share: the rectangle list they render, the parameter records (config
// tokens) and the effect base.
//
// An effect renders a run of rectangles of its list from a source work surface into a
// destination one (geometry/work_surface.h), each pixel inside the rectangles written once;
// the rectangles must lie inside both surfaces.  The runners of geometry/effect_runners.h
// apply an effect to a whole layer.
#pragma once

namespace pdn {

// Left, top, width, height; right = left + width and bottom = top + height are exclusive.
struct Rectangle {
    int left;
    int top;
    int width;
    int height;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
};

class EffectConfigToken {
public:
    virtual ~EffectConfigToken() = default;
};

class AmountEffectConfigToken : public EffectConfigToken {
public:
    explicit AmountEffectConfigToken(int amount_) : amount(amount_) {}
    int amount;
};

class TwoAmountsConfigToken : public EffectConfigToken {
public:
    TwoAmountsConfigToken(int amount1_, int amount2_) : amount1(amount1_), amount2(amount2_) {}
    int amount1;
    int amount2;
};

class CloudsEffectConfigToken : public TwoAmountsConfigToken {
public:
    CloudsEffectConfigToken(int scale, int power, int seed_) : TwoAmountsConfigToken(scale, power), seed(seed_) {}
    int seed;
};

class Effect {
public:
    virtual ~Effect() = default;
    // Called by a runner once the effect is made; nothing here.
    virtual void init() {}
};

} // namespace pdn
