// The fuzzer's bytes read front to back; past the end every byte reads as 0, so a target never
// has to check the length before it takes what it needs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace wormfall {

struct FuzzInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::uint16_t word() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
    void bytes(void* out, std::size_t n) {
        auto* o = static_cast<std::uint8_t*>(out);
        for (std::size_t i = 0; i < n; ++i)
            o[i] = byte();
    }
};

} // namespace wormfall
