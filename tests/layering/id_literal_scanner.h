// The ids of the five vocabularies are written only in their tables: command ids in
// seams/app/command_ids.h, tool ids in seams/app/tool_table.h, brush type ids in
// brush/brush_type_ids.h, brush parameter ids in brush/brush_params.h and settings ids in
// foundation/params_table.h.  Everywhere else in the source folders an id is named by the
// table's constant, so that the table is the one place where an id can be looked up, changed or
// found unused.
//
// The rule, read from the tokens of each .cpp and .h file (comments and string literals left
// out, integer literals only):
//  - command ids are 0x8000 + n with the block in the high byte: the blocks of the table, 0x81 to
//    0x91, hold the values 33024 to 37375, which ordinary code has no use for.  Any literal in
//    that range is a command id, whatever its context;
//  - settings ids are five-digit numbers from 10101 to 30702, few and scattered: any literal with
//    the value of a row of the settings table is a settings id, whatever its context;
//  - tool, brush type and brush parameter ids are small numbers, so a literal counts only where
//    it stands for an id of the vocabulary: compared with (==, !=) or assigned to something whose
//    name says so, a `case` label of a switch over such a thing, an argument of a call of a
//    function whose name says so, an element of an initialiser of a table whose name says so,
//    the index of a parameter slot array, or the value of a #define of such a name.  The name
//    that counts is the last one of the operand (`r.tool`, `get_effective_tool()`,
//    `engine->tool_id`): its last word is "tool" or "tools" ("tool_id", "tool_kind"), or for
//    parameters "param", "params" or "param_id", for brush types it names a type and a brush
//    (`brush_type`, `c_brush_type`), or the operand reads the brush type parameter itself
//    (`bp::i(brush, BP_BRUSH_TYPE) == 201`).  A call that already names its parameter by the
//    table's constant (BP_...) passes the values after it as values, except after BP_BRUSH_TYPE,
//    where they are brush types;
//  - a name of no such word (`id`, `type`, `temporary`) counts as well once the file shows what it
//    holds: in the function where it is compared with, switched over or given a table's constant
//    or a named operand (`id == TOOL_BRUSH`, `case BP_SIZE:`, `int type = bp::i(b,
//    BP_BRUSH_TYPE)`) or handed to a function that takes ids, the literals compared with it,
//    bounding a range of it (`id >= 48`) or in the cases of a switch over it count.  What is
//    learnt is handed on through the file: a function whose parameter holds ids takes ids at that
//    place in every call (`create_slider(28, page)`), a list walked by `for (int id : ids)` holds
//    ids (`from(page, {4, 5})`), a member that holds ids (`p.id`) makes that field of a table of
//    its struct an id, and a function called with a table's constant takes ids there.  A literal
//    returned from an int function whose name says so (`int effective_tool()`) counts too, and
//    so do the arguments of the few functions listed in id_literal_scanner.cpp that take a tool
//    id as a "mode";
//  - a tool id also stands under a name that its declaration's comment calls a tool id (`int
//    edit_mode = 0; // tool id of the open edit`, read in every file: `pic->edit_mode != 5`), in
//    what is given such a name (`const int edit = pic->edit_mode;`, `st.mode = pic->edit_mode;`
//    and then `st.mode == 5` anywhere in the file), at the place of a function's parameter named
//    for a tool (`fill_texture_for(const std::string& s, int tool)` called with 15), and as a
//    branch of a conditional whose other branch is a tool (`texture ? 2 : tool`).
// The files where a literal is the point are listed in id_literal_scanner.cpp with the reason.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace qvtest {

// The names of the integer fields and variables of a source file that their comment calls a tool
// id: `int edit_mode = 0; // tool id of the open edit`, or the comment lines right above the
// declaration.  Read as tool ids in every file of the source folders.
std::set<std::string> documented_tool_names(const std::string& source);

// The id literals of one file of the source folders, `path` relative to the project root:
// "path:line: literal (vocabulary)", in the order of the file.  `documented_tools` are the names
// documented_tool_names found in all of them.
std::vector<std::string> id_literal_findings(const std::string& path, const std::string& source,
                                             const std::set<std::string>& documented_tools = {});

} // namespace qvtest
