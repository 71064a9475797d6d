// The window's pictures in shared memory: up to two wl_shm buffers of one size, each holding
// the picture as it was when it was last drawn into (the presenter knows which frame that was:
// each buffer is one of its destinations). A buffer the compositor still reads is busy until it
// lets it go (wl_buffer.release); the next frame goes into a free one. The second buffer is
// made only when a frame finds the first still busy: a compositor that copies the picture out
// at once (most that draw with a GPU) never needs it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include <wayland-client.h>

namespace wormfall {

struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    std::uint32_t* pixels = nullptr; // rows of `width` pixels, XRGB
    bool busy = false;
};

// A wl_shm buffer in a pool of its own of exactly its size, mapped here as `pixels`.
struct SharedPixels {
    wl_buffer* buffer = nullptr;
    void* pixels = nullptr;
    std::size_t bytes = 0;
};
// width x height pixels of `format`, 4 bytes each, in memory called `name`; "" or why there
// are none.
std::string makeSharedPixels(wl_shm* shm, const char* name, int width, int height,
                             std::uint32_t format, SharedPixels& made);
// Unmaps what makeSharedPixels mapped (the buffer lives on).
void unmapSharedPixels(SharedPixels& made);

class ShmBuffers {
  public:
    static constexpr int count = 2;

    ShmBuffers() = default;
    ~ShmBuffers() { release(); }
    ShmBuffers(const ShmBuffers&) = delete;
    ShmBuffers& operator=(const ShmBuffers&) = delete;

    // The first buffer of width x height pixels; "" or why there is none.
    std::string make(wl_shm* shm, int width, int height);
    void release();

    bool made() const { return made_ > 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The number of a buffer the compositor is not reading: one made, or a new one while
    // fewer than `count` are made; -1 with none (`why` says why, when one could not be made).
    int freeBuffer(std::string& why);
    ShmBuffer& operator[](int index) { return buffers_[static_cast<std::size_t>(index)]; }

  private:
    std::string add();

    std::array<ShmBuffer, count> buffers_{};
    std::array<SharedPixels, count> memory_{};
    wl_shm* shm_ = nullptr;
    int made_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace wormfall
