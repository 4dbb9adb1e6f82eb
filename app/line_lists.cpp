#include "app/line_lists.h"

#include "foundation/files.h"
#include "foundation/string_list.h"

namespace paint {

namespace {
TStringList* load_or_default(const std::string& path, const char* const* defaults, int count)
{
    auto* list = new TStringList;
    if (file_exists(path)) {
        list->load(path);
    } else {
        for (int i = 0; i < count; ++i)
            list->add(defaults[i]);
    }
    return list;
}
} // namespace

TStringList* load_zoom_list(const std::string& program_dir)
{
    static const char* const levels[] = {"0.0625", "0.125", "0.25", "0.3333", "0.5", "0.75",
                                         "1",      "2",     "4",    "8",      "16"};
    return load_or_default(program_dir + "\\config\\scale.txt", levels, 11);
}

TStringList* load_brush_size_list(const std::string& program_dir)
{
    static const char* const sizes[] = {"1.0",  "2.0",  "3.0",   "4.0",   "5.0",   "6.0",   "8.0",
                                        "10.0", "12.0", "15.0",  "20.0",  "25.0",  "30.0",  "35.0",
                                        "40.0", "45.0", "50.0",  "60.0",  "70.0",  "80.0",  "90.0",
                                        "100.0", "120.0", "150.0", "200.0", "250.0", "300.0", "350.0"};
    return load_or_default(program_dir + "\\config\\brush_size.txt", sizes, 28);
}

TStringList* load_line_list(const std::string& program_dir, const char* relative)
{
    auto* list = new TStringList;
    list->load(program_dir + relative);
    return list;
}

void trim_and_save(TStringList* list, const std::string& path, int keep)
{
    if (!list)
        return;
    while (list->size() > keep)
        list->remove_at(0);
    list->save(path);
}

} // namespace paint
