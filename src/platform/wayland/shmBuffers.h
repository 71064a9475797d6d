// The window's pictures in shared memory: two wl_shm buffers of one size in one pool, each
// holding the picture as it was when it was last drawn into (the presenter knows which frame
// that was: each buffer is one of its destinations). A buffer the compositor still reads is
// busy until it lets it go (wl_buffer.release); the next frame goes into a free one.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <wayland-client.h>

namespace wormfall {

struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    std::uint32_t* pixels = nullptr; // rows of `width` pixels, XRGB
    bool busy = false;
};

class ShmBuffers {
  public:
    static constexpr int count = 2;

    ShmBuffers() = default;
    ~ShmBuffers() { release(); }
    ShmBuffers(const ShmBuffers&) = delete;
    ShmBuffers& operator=(const ShmBuffers&) = delete;

    // Buffers of width x height pixels; "" or why there are none.
    std::string make(wl_shm* shm, int width, int height);
    void release();

    bool made() const { return mapping_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The number of a buffer the compositor is not reading, or -1.
    int freeBuffer() const;
    ShmBuffer& operator[](int index) { return buffers_[static_cast<std::size_t>(index)]; }

  private:
    std::array<ShmBuffer, count> buffers_{};
    void* mapping_ = nullptr;
    std::size_t bytes_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace wormfall
