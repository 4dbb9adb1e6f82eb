// Where the canvas view sends the events of a tool: one route for each id of the tool table
// (seams/app/tool_table.h), and for the tools with modes one route for each mode (the brush-like
// tools by their group id and brush stroke mode, the shape tool by its shape mode, the vector
// tool by its vector mode).  A route names the tool family that gets the gesture, and, for the
// tools the tool controller keeps as tool objects (ellipse, rectangle, curve ...), the object
// that the press activates and that then gets the drag and the release.  The family of the route
// of the tool in effect also gets every pointer move, the hover, the keys, the right press and,
// for a route without a tool object, the finishing of the tool.  The ids
// that are not pointer tools (edit ids, binding groups and targets) route to a family that does
// nothing.  The conditions of the routing that are not a table (the layers that stop a tool,
// the stroke move on a pen-stroke layer, the freehand stroke of the curve mode with ctrl) stay
// in the canvas view.  GUI thread only.
#pragma once

namespace paint {

class c_ctool;
class c_ctools;
class c_tool_family;

struct c_tool_route {
    // A tool id; TOOL_GROUP_BRUSHES for the brush-like tools.
    int tool;
    // The brush stroke, shape or vector mode of the route; 0 for a tool without modes.
    int mode;
    // The family of the gesture: the press goes to its down unless the route has a tool object;
    // the drag and the release go to its drag and up while no tool object is active.
    c_tool_family& (*family)();
    // The controller's tool object the press activates, or null.
    c_ctool* (*object)(c_ctools& tools);
};

// The route of the tool in the mode (a brush-like tool is looked up by its group; the mode
// counts only for the brush-like, shape and vector tools); null when the tool has none there.
const c_tool_route* find_tool_route(int tool, int mode);

// Every route, in table order.
struct c_tool_route_list {
    const c_tool_route* first;
    const c_tool_route* last;
    const c_tool_route* begin() const { return first; }
    const c_tool_route* end() const { return last; }
};
c_tool_route_list tool_routes();

} // namespace paint
