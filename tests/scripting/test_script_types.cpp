// The eight value types as a script sees them, and handles of pictures, layers and canvas
// views.
#include "tests/scripting/script_test_util.h"

#include "scripting/script_types.h"
#include "seams/app/canvas_registry.h"
#include "seams/app/layer_registry.h"
#include "seams/app/pic_registry.h"

#include <functional>

using namespace paint::qas;
using qvtest::ScriptRig;

namespace {

// A type's name, its size in bytes, and its properties with their byte offsets in the order of
// registration.
struct TypeRow {
    const char* name;
    int size;
    std::vector<std::pair<std::string, int>> properties;
};

// The three handle types hold 4 bytes but show no property, so a script can copy a handle but not
// read its number. The others fill their size: qv_point has two 8-byte values at 0 and 8, which
// makes 16, and qv_time six 4-byte values, which makes 24.
const TypeRow kTypes[] = {
    {"qv_image", 4, {}},
    {"qv_layer", 4, {}},
    {"qv_canvas", 4, {}},
    {"qv_point", 16, {{"x", 0}, {"y", 8}}},
    {"qv_rgb", 12, {{"r", 0}, {"g", 4}, {"b", 8}}},
    {"qv_hsv", 12, {{"h", 0}, {"s", 4}, {"v", 8}}},
    {"qv_time", 24, {{"year", 0}, {"month", 4}, {"day", 8}, {"hour", 12}, {"minute", 16}, {"second", 20}}},
    {"qv_size", 8, {{"width", 0}, {"height", 4}}},
};

TEST(ScriptTypes, SizesAndPropertyOffsetsAsTheEngineKnowsThem)
{
    ScriptRig rig;
    n_angel_script& host = rig.start();
    for (const TypeRow& row : kTypes) {
        SCOPED_TRACE(row.name);
        AngelScript::asITypeInfo* type = host.engine()->GetTypeInfoByName(row.name);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(static_cast<int>(type->GetSize()), row.size);
        // Both flags must be set; the mask leaves out whatever other flags the engine keeps for
        // the type.
        EXPECT_EQ(type->GetFlags() & (AngelScript::asOBJ_VALUE | AngelScript::asOBJ_POD),
                  static_cast<AngelScript::asDWORD>(AngelScript::asOBJ_VALUE | AngelScript::asOBJ_POD));
        // This has to stop the test, because the loop uses the engine's count to index the row's
        // list.
        ASSERT_EQ(type->GetPropertyCount(), row.properties.size());
        for (AngelScript::asUINT i = 0; i < type->GetPropertyCount(); ++i) {
            const char* name = nullptr;
            // -1 is no valid offset, so a property whose offset was not filled in fails the
            // comparison.
            int offset = -1;
            type->GetProperty(i, &name, nullptr, nullptr, nullptr, &offset);
            EXPECT_EQ(name, row.properties[i].first);
            EXPECT_EQ(offset, row.properties[i].second);
        }
        EXPECT_EQ(type->GetMethodCount(), 0u);
        EXPECT_EQ(type->GetFactoryCount(), 0u);
    }
}

// Both values are exact in binary, so their text is exactly "1.5" and "-2.25".
qv_point make_point()
{
    return {1.5, -2.25};
}
// Six different numbers, so that two swapped fields would show in the report.
qv_time make_time()
{
    return {2024, 3, 5, 9, 7, 41};
}
qv_size make_size()
{
    return {640, 480};
}
// No picture is registered under 7. The script only copies the handle, which must work without
// looking the picture up.
qv_image make_image()
{
    return {7};
}
// Takes the structure by value and returns it, so one call covers both directions between script
// and C++.
qv_rgb echo_rgb(qv_rgb c)
{
    return c;
}

TEST(ScriptTypes, ScriptsCopyReadWriteAndReceiveThemByValue)
{
    ScriptRig rig;
    n_angel_script& host = rig.start();
    AngelScript::asIScriptEngine* e = host.engine();
    // A negative result means the engine refused the declaration; the script below could not
    // compile without these functions, so the test stops at once. They must be registered before
    // rig.run().
    ASSERT_GE(e->RegisterGlobalFunction("qv_point make_point()", asFUNCTION(make_point), asCALL_CDECL), 0);
    ASSERT_GE(e->RegisterGlobalFunction("qv_time make_time()", asFUNCTION(make_time), asCALL_CDECL), 0);
    ASSERT_GE(e->RegisterGlobalFunction("qv_size make_size()", asFUNCTION(make_size), asCALL_CDECL), 0);
    ASSERT_GE(e->RegisterGlobalFunction("qv_image make_image()", asFUNCTION(make_image), asCALL_CDECL), 0);
    ASSERT_GE(e->RegisterGlobalFunction("qv_rgb echo_rgb(qv_rgb)", asFUNCTION(echo_rgb), asCALL_CDECL), 0);
    // Setting q.x to 10 must leave p.x at 1.5, since q is a copy. The colour goes through
    // echo_rgb() with 300 and -1 unchanged: the type does not limit its values to 0 to 255.
    rig.run(R"(
void main() {
    qv_point p = make_point();
    qv_point q = p;
    q.x = 10;
    report(to_s(p.x) + " " + to_s(p.y) + " " + to_s(q.x));
    qv_time t = make_time();
    report(to_s(t.year) + "-" + to_s(t.month) + "-" + to_s(t.day) + " " + to_s(t.hour) + ":" + to_s(t.minute) + ":" + to_s(t.second));
    qv_size s = make_size();
    report(to_s(s.width) + "x" + to_s(s.height));
    qv_image a = make_image();
    qv_image b = a;
    report("copied");
    qv_rgb c;
    c.r = 300; c.g = -1; c.b = 128;
    qv_rgb d = echo_rgb(c);
    report(to_s(d.r) + " " + to_s(d.g) + " " + to_s(d.b));
})");
    EXPECT_EQ(qvtest::script_reports(),
              (std::vector<std::string>{"1.5 -2.25 10", "2024-3-5 9:7:41", "640x480", "copied", "300 -1 128"}));
    EXPECT_TRUE(rig.boxes.empty());
}

// The three registries with their front ends, as one table of kinds.
struct HandleKind {
    const char* name;
    // Objects pass as void* so that one loop serves the three kinds; each kind's functions cast to
    // their own type.
    std::function<int(void*)> add;
    std::function<void(int)> remove;
    std::function<void*(int)> resolve;
};

TEST(ScriptHandles, ClosedNegativeAndPastTheEndHandlesResolveToNone)
{
    qvtest::AppSeams seams;
    paint::c_pic_registry pictures;
    paint::c_layer_registry layers;
    paint::c_canvas_registry canvases;
    // The register and lookup functions find their registry through the seams, so these must be
    // set before the first object is added.
    seams.pictures = &pictures;
    seams.layers = &layers;
    seams.canvases = &canvases;
    const HandleKind kinds[] = {
        {"picture", [](void* p) { return app_register_pic(static_cast<paint::CPicture*>(p)); },
         [](int h) { app_unregister_pic(h); }, [](int h) -> void* { return image_from_handle(h); }},
        {"layer",
         [](void* p) {
             // Layer registration writes the new id through a pointer instead of returning it; the
             // lambda evens out that difference for the table.
             std::int32_t id = -1;
             app_register_layer(static_cast<paint::CLayer*>(p), &id);
             return static_cast<int>(id);
         },
         [](int h) { app_unregister_layer(h); }, [](int h) -> void* { return layer_from_handle(h); }},
        {"canvas view", [](void* p) { return app_register_canvas(static_cast<paint::CanvasView*>(p)); },
         [](int h) { app_unregister_canvas(h); }, [](int h) -> void* { return canvas_from_handle(h); }},
    };
    // Only the addresses of these ints matter: they are registered as objects of each kind and
    // compared, so calls that look inside an object must not be used here.
    int objects[4];
    for (const HandleKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const int first = kind.add(&objects[0]);
        const int second = kind.add(&objects[1]);
        EXPECT_EQ(first, 0); // handle 0 is the first object of its kind
        EXPECT_EQ(second, 1);
        EXPECT_EQ(kind.resolve(0), &objects[0]);
        EXPECT_EQ(kind.resolve(1), &objects[1]);
        // Closed: none, also after other objects came; the same object again gets a new handle.
        kind.remove(first);
        // The first object gets handle 2 and the next one 3. Handle 0 is not given out again, so
        // an old handle cannot come to mean another object.
        const int again = kind.add(&objects[0]);
        kind.add(&objects[2]);
        EXPECT_EQ(kind.resolve(first), nullptr);
        EXPECT_EQ(again, 2);
        EXPECT_EQ(kind.resolve(again), &objects[0]);
        // Four handles, 0 to 3, were given out, so 4 is the first one past the end.
        for (int bad : {-1, -7, 4, 1000})
            EXPECT_EQ(kind.resolve(bad), nullptr) << bad;
    }
    // No object turns into -1, the number that resolves to none above.
    EXPECT_EQ(handle_of_image(nullptr), -1);
    EXPECT_EQ(handle_of_layer(nullptr), -1);
    EXPECT_EQ(handle_of_canvas(nullptr), -1);
}

TEST(ScriptHandles, WithoutRegistriesEveryHandleIsNone)
{
    // No registry is set in these seams. Handle 0 is the one to try, as it would be the first
    // object if there were a registry.
    qvtest::AppSeams seams;
    EXPECT_EQ(image_from_handle(0), nullptr);
    EXPECT_EQ(layer_from_handle(0), nullptr);
    EXPECT_EQ(canvas_from_handle(0), nullptr);
}

} // namespace
