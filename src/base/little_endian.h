// Little-endian values in byte buffers: every multi-byte value of the
// compiler's binary outputs is written low byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quip {

// Stores the low `bytes` bytes of `value` at out[at], low byte first. A
// value that would not fit the buffer is not written at all.
constexpr bool PutLittleEndian(std::span<std::uint8_t> out, std::size_t at, std::uint32_t value, std::size_t bytes) {
    if (at > out.size() || bytes > out.size() - at) return false;
    for (std::size_t i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return true;
}

// Reads `bytes` bytes at in[at], low byte first; 0 when they pass the end.
constexpr std::uint32_t GetLittleEndian(std::span<const std::uint8_t> in, std::size_t at, std::size_t bytes) {
    if (at > in.size() || bytes > in.size() - at) return 0;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(in[at + i]) << (8 * i);
    return value;
}

inline void AppendLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace quip
