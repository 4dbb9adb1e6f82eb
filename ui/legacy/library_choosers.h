// The two-level choosers of the brush's tip bitmap and texture: a folder list ("all" and every
// library folder) beside a file list of the pictures in the chosen folder, each file item
// tagged with its library index.  The chosen folders are kept by the application; picking a
// file sets the current brush's tip or texture, and a brush whose tip or texture lies in
// another folder moves the folder list there.
#pragma once

#include "ui/legacy/brush_menu_list.h"

namespace paint {

class TBrushBitmapFile;
class TTextureBitmapFile;

// The folder item that lists the whole library.
constexpr const char* ALL_FOLDERS = "all";

class TBrushBitmapDir : public s_brush_menu_list {
public:
    // "all" and the tip folders (all tagged 0); empty without a brush manager.
    explicit TBrushBitmapDir(void* owner = nullptr);
    // Keeps the folder with the application, tells its message hook, refills the file list.
    void on_changed() override;
    // For 9 or 999: a brush whose tip lies in another folder selects that folder and refills.
    void param_changed(c_brush* brush, int id) override;
    // The file list: the tips of the chosen folder (every tip for "all") as (name, index).
    void fill_file_list();

    TBrushBitmapFile* partner = nullptr;
};

class TBrushBitmapFile : public s_brush_menu_list {
public:
    explicit TBrushBitmapFile(void* owner = nullptr);
    // The current brush's tip by this name in the folder list's folder (the first of the name
    // for "all").
    void on_changed() override;
    // For 9 or 999: shows the brush's tip name.
    void param_changed(c_brush* brush, int id) override;

    TBrushBitmapDir* partner = nullptr;
};

class TBrushBitmapSelect : public sgui::TWinControl2 {
public:
    // The file list, then the folder list, both children, showing the current brush's tip.
    explicit TBrushBitmapSelect(void* owner = nullptr);
    ~TBrushBitmapSelect() override;
    // b = (w - 4) * 4 / 10: the folder list at 2 and b - 4 wide, the file list at b + 2 and
    // w - b - 6 wide, both one pixel down and 2 pixels lower than the chooser.
    void set_width(int w) override;
    // The same layout for any new size (a host that sets the bounds).
    void on_resize() override;

    TBrushBitmapFile* file_list;
    TBrushBitmapDir* folder_list;
};

class TTextureBitmapDir : public s_brush_menu_list {
public:
    explicit TTextureBitmapDir(void* owner = nullptr);
    // Keeps the folder with the application, tells its message hook, and refills the file
    // list: "none" (-1) first, then the folder's textures as (name, index).
    void on_changed() override;
    // For 7 or 999 and a brush with a texture: selects that texture's folder and refills.
    void param_changed(c_brush* brush, int id) override;

    TTextureBitmapFile* partner = nullptr;
};

class TTextureBitmapFile : public s_brush_menu_list {
public:
    explicit TTextureBitmapFile(void* owner = nullptr);
    // The current brush's texture := the library's entry of the picked index ("none": no
    // texture).
    void on_changed() override;
    // For 7 or 999: the brush's texture name, or "none".
    void param_changed(c_brush* brush, int id) override;

    TTextureBitmapDir* partner = nullptr;
};

class TTextureBitmapSelect : public sgui::TWinControl2 {
public:
    // The lists showing the application's texture folder and the current brush's texture.
    explicit TTextureBitmapSelect(void* owner = nullptr);
    ~TTextureBitmapSelect() override;
    // As the tip chooser's, the lists 18 pixels high.
    void set_width(int w) override;
    void on_resize() override;

    TTextureBitmapFile* file_list;
    TTextureBitmapDir* folder_list;
};

} // namespace paint
