// The drop-down lists of the tool option controls.  Pattern lists keep the chosen item's text
// in the main settings file under "n" + their key id; value lists keep the chosen item's value
// in an int setting.  A pick is stored at once; a change made elsewhere shows at the next idle
// pass.
#pragma once

#include "foundation/config_file.h"
#include "foundation/tool_option_settings.h"
#include "ui/legacy/param_controls.h"

namespace paint {

// "なし" (no pattern) and "ﾌﾞﾗｼﾃｸｽﾁｬ" (the brush texture), both carrying 0: only the text is
// stored.  Built showing the stored text, "なし" when the key is missing.
class TPatternList : public TParamMenuList {
public:
    explicit TPatternList(int key_id);
    ~TPatternList() override = default;
    // Looks the key's entry up until it exists; then shows its text whenever it differs.
    void on_idle() override;
    // Stores the shown text under the key.
    void on_changed() override;

    const int key_id;
    // The key's entry of the main settings file once found (looked up again at every pass, so
    // that a reloaded or replaced settings file is never read through a stale entry).
    c_config_file::Entry* entry = nullptr;
};

class TLassoPatternList : public TPatternList {
public:
    TLassoPatternList() : TPatternList(LASSO_OPTIONS.pattern) {}
};
class TShapePatternList : public TPatternList {
public:
    TShapePatternList() : TPatternList(SHAPE_OPTIONS.pattern) {}
};
class TBucketPatternList : public TPatternList {
public:
    TBucketPatternList() : TPatternList(BUCKET_OPTIONS.pattern) {}
};
class TMagicWandPatternList : public TPatternList {
public:
    TMagicWandPatternList() : TPatternList(WAND_OPTIONS.pattern) {}
};

// A list whose value is an int variable: shows the variable's item at every idle pass where
// they differ (a value no item carries changes the list's value and leaves its text), and
// writes a pick to the variable.
class TValueList : public TParamMenuList {
public:
    ~TValueList() override = default;
    void on_idle() override;
    void on_changed() override;

protected:
    // Whether the variable exists now, and its value.
    virtual bool read_variable(int& value) const = 0;
    virtual void write_variable(int value) = 0;
    // The items of a table, in order.
    struct item {
        int value;
        const char* text;
    };
    void add_items(const item* items, int count);
};

// The value of an int parameter of the registry (nothing while it is not registered).
class TIntParamList : public TValueList {
protected:
    explicit TIntParamList(int id) : param(id) {}
    bool read_variable(int& value) const override;
    void write_variable(int value) override;
    // From -1, bound to the parameter's id, to the stored value's item.
    void show_stored_target();
    const int param;
};

// The colour picker's sampling target of the tool state: 1 all layers, 2 the active layer,
// 4 the screen; English texts under the English-names flag.
class TSpuitTargetList : public TValueList {
public:
    TSpuitTargetList();
    ~TSpuitTargetList() override = default;

protected:
    bool read_variable(int& value) const override;
    void write_variable(int value) override;
};

// The gradation's blend mode: 1 normal, 2 multiply, 3 screen.
class TGradBlendModeList : public TIntParamList {
public:
    TGradBlendModeList();
};

// The gradation's colours: 1 foreground to background, 2 foreground to transparent.
class TGradColorList : public TIntParamList {
public:
    TGradColorList();
};

// The bucket's and the magic wand's target: 0 the layer, 1 a channel.  They start at -1 and show the stored
// target once built.
class TBucketTargetList : public TIntParamList {
public:
    TBucketTargetList();
};

class TMagicWandTargetList : public TIntParamList {
public:
    TMagicWandTargetList();
};

} // namespace paint
