// An image resource kept from a loaded PSD file and written again when the picture is saved
// as PSD.
#pragma once

#include <string>

namespace paint {

class PsdImageResource {
public:
    PsdImageResource() = default;
    // Frees the data.
    virtual ~PsdImageResource();
    PsdImageResource(const PsdImageResource&) = delete;
    PsdImageResource& operator=(const PsdImageResource&) = delete;

    int id = 0;
    std::string name;
    int size = 0;
    unsigned char* data = nullptr; // malloc'd, owned
};

} // namespace paint
