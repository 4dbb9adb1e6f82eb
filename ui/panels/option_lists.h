// The nine option lists of the tool option controls: the gradation's blend and colours, the
// targets of the eyedropper, the magic wand and the bucket, and the texture patterns of the
// magic wand, lasso, lasso fill, shape and bucket.
//
// Each list adds its entries in the interface language of the moment, installs its model,
// selects the entry of the stored setting and stores every later choice at once.  An integer
// list stores the entry's value (in a registered parameter, or the eyedropper target of the
// tool state); a pattern list stores the entry's Japanese text, whatever the interface
// language, under "n" followed by its id in "qv.cfg" (get_param_string / set_param_string),
// where the tools read it.  A stored value or text that matches no entry leaves the first entry
// shown and the setting untouched until the user picks one.  A list reads its setting only when
// it is made.
#pragma once

#include "ui/panels/param_widgets.h"

// One entry of a list: the value it stands for and its texts.
struct c_option_entry {
    int value;
    const char* japanese;
    const char* english;
};

// A list of integer entries whose value is stored where `store` puts it.
class QParamValueList : public QParamMenuList {
    Q_OBJECT
public:
    // The stored value when there is one to read (`found` false otherwise).
    virtual int stored_value(bool& found) const = 0;
    virtual void store(int value) = 0;

    void value_selected(int value) override { store(value); }
    // Selects the entry of the stored value; none matching leaves the first.
    void select_current();
};

// A list of integer entries stored in the registered int parameter `setting`.
class QParamIntList : public QParamValueList {
    Q_OBJECT
public:
    int stored_value(bool& found) const override;
    void store(int value) override;

protected:
    QParamIntList(int setting, bool bound, const c_option_entry* entries, int count);

private:
    const int setting_;
};

class QGradBlendModeList : public QParamIntList {
    Q_OBJECT
public:
    // GRADATION_OPTIONS.blend_mode.
    QGradBlendModeList();
};

class QGradColorList : public QParamIntList {
    Q_OBJECT
public:
    // GRADATION_OPTIONS.colors.
    QGradColorList();
};

class QMagicWandTargetList : public QParamIntList {
    Q_OBJECT
public:
    // WAND_OPTIONS.target, bound.
    QMagicWandTargetList();
};

class QBucketTargetList : public QParamIntList {
    Q_OBJECT
public:
    // BUCKET_OPTIONS.target, bound.
    QBucketTargetList();
};

// The eyedropper target of the tool state: 1 all layers, 2 the active layer, 4 the screen.
// Without a tool state nothing is read or stored.
class QSpuitTargetList : public QParamValueList {
    Q_OBJECT
public:
    QSpuitTargetList();
    int stored_value(bool& found) const override;
    void store(int value) override;
};

// A texture pattern list: the chosen entry's Japanese text under the key of `key_id`.
class QParamPatternList : public QParamMenuList {
    Q_OBJECT
public:
    int key_id() const { return key_id_; }
    // The entry whose Japanese text the key holds (default "なし"); any other text leaves the
    // first entry.
    void select_current();
    // Stores the Japanese text of the entry with that value; a value of no entry stores nothing.
    void value_selected(int value) override;

protected:
    QParamPatternList(int key_id, const c_option_entry* entries, int count);

private:
    const int key_id_;
    const c_option_entry* entries_;
    const int count_;
};

class QMagicWandPatternList : public QParamPatternList {
    Q_OBJECT
public:
    // WAND_OPTIONS.pattern.
    QMagicWandPatternList();
};

class QLassoPatternList : public QParamPatternList {
    Q_OBJECT
public:
    // LASSO_OPTIONS.pattern in the lasso's control, prm_id::lasso_tools_pattern in the lasso
    // fill's.
    explicit QLassoPatternList(int id);
};

class QShapePatternList : public QParamPatternList {
    Q_OBJECT
public:
    // SHAPE_OPTIONS.pattern.
    QShapePatternList();
};

class QBucketPatternList : public QParamPatternList {
    Q_OBJECT
public:
    // BUCKET_OPTIONS.pattern.
    QBucketPatternList();
};
