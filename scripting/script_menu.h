// The entries of the script menu: which file and function each runs, under which title.
//
// The entries come from the list files "menu\\user_list.txt" and "menu\\list.txt" of the script
// folder, one entry a line ("file function #title"), then from the test scripts test01.qas to
// test09.qas of the folder "menu", up to the first one missing.  Entry i answers to command id
// 0x9100 + i; the dispatcher routes 0x9100 to 0x91FE, so entries from 255 on are listed but
// reached by no id.
#pragma once

#include <string>

namespace paint {
namespace qas {

class c_menu_script {
public:
    c_menu_script() = default;
    c_menu_script(const std::string& f, const std::string& fn, const std::string& t, const std::string& m = "")
        : file(f), function(fn), title(t), module(m)
    {
    }
    virtual ~c_menu_script() = default;

    // The script's name, relative to "menu\\" of the script folder.
    std::string file;
    // A function without arguments and result.
    std::string function;
    // The menu text ("/" separates submenus).
    std::string title;
    // The module to run in; empty selects "menu".
    std::string module;
};

// One list line: the file (letters, digits, "_" and "."), blanks and tabs, the function
// (letters, digits and "_"), then the title after the first "#" that follows (empty without
// one).  Bytes from 0x80 up are neither letters nor digits.
c_menu_script parse_menu_line(const std::string& line);

} // namespace qas
} // namespace paint
