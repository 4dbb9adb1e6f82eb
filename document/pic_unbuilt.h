// What every operation of the picture that is not built yet does.
#pragma once

namespace paint {

[[noreturn]] inline void unbuilt()
{
    throw "program error";
}

} // namespace paint
