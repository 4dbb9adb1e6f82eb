// National-language services.
#pragma once

#include "platform/win_types.h"

// The program's byte strings are UTF-8 here, which has no double-byte lead bytes: code that
// skips a lead byte together with its trail byte walks plain bytes.  (UTF-8 never puts a byte
// below 0x80 inside a multi-byte character, so '\\', '.' and line breaks are always whole.)
inline BOOL IsDBCSLeadByte(BYTE)
{
    return FALSE;
}
