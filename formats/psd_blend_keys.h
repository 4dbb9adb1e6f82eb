// Blend keys as a PSD file holds them, and the key the writer stores for a layer.
#pragma once

#include <cstdint>

namespace paint {

class Layer;

// The blend key as read from a file: the fourth byte 0 becomes a space, 'fsub' becomes
// 'sub '.
std::uint32_t psd_read_blend_key(const unsigned char bytes[4]);
// The key written to a file: 'sub ' is written as the standard 'fsub'.
std::uint32_t psd_file_blend_key(std::uint32_t key);
// True for the keys a PSD file may carry as a layer's blend mode.
bool is_standard_psd_blend_key(std::uint32_t key);
// The key a layer is written with: the first four characters of an attached blend function's
// key name; 'norm' for 'qass' without one; 'pass' for a pass-through layer; else its own key.
// In the file's form (psd_file_blend_key).
std::uint32_t psd_layer_blend_key(const Layer* layer);

} // namespace paint
