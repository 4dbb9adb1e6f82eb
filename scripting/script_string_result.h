// Script functions that give a string, bound through the engine's generic convention.  The
// engine keeps a returned value on its own stack, in 4-byte steps, so a std::string built there
// in place by a natively called function sits off its 8-byte alignment.  Through the generic
// convention the function builds its string in C++ and the engine copies it into that place
// with the string type's own copy.
//
//   {"string to_s(int)", asFUNCTION(string_result<to_s_int>::call), c_registration::generic}
//
// The arguments may be int, double or a value type of the script (a handle such as qv_image).
#pragma once

#include "scripting/angelscript_api.h"

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

namespace paint {
namespace qas {

template <class T>
T script_argument(asIScriptGeneric* call, asUINT i)
{
    if constexpr (std::is_same_v<T, int>)
        return static_cast<int>(call->GetArgDWord(i));
    else if constexpr (std::is_same_v<T, double>)
        return call->GetArgDouble(i);
    else
        return *static_cast<const T*>(call->GetArgObject(i));
}

template <auto F>
struct string_result;

template <class... A, std::string (*F)(A...)>
struct string_result<F> {
    static void call(asIScriptGeneric* gen) { call_with(gen, std::index_sequence_for<A...>{}); }

private:
    template <std::size_t... I>
    static void call_with(asIScriptGeneric* gen, std::index_sequence<I...>)
    {
        std::string text = F(script_argument<A>(gen, static_cast<asUINT>(I))...);
        gen->SetReturnObject(&text);
    }
};

} // namespace qas
} // namespace paint
