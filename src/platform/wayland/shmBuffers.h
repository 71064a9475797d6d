// The window's pictures in shared memory: two wl_shm buffers of one size in one pool, each
// holding the picture as it was when it was last drawn into. A buffer the compositor still
// reads is busy until it lets it go (wl_buffer.release); the next frame goes into a free one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <wayland-client.h>

#include "platform/present/changes.h"

namespace wormfall {

struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    std::uint32_t* pixels = nullptr; // rows of `width` pixels, XRGB
    bool busy = false;
    // Nothing of the picture in it yet: the next frame draws all of it, the border too.
    bool blank = true;
    // What it shows, and the tiles written since it was last drawn into: a buffer two frames
    // behind is owed the changes of both.
    std::unique_ptr<ShownPicture> shown = std::make_unique<ShownPicture>();
    TileMarks owed{};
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
    // A buffer the compositor is not reading, or null.
    ShmBuffer* freeBuffer();
    // Every buffer owes these tiles too.
    void owe(const TileMarks& marks);

  private:
    std::array<ShmBuffer, count> buffers_{};
    void* mapping_ = nullptr;
    std::size_t bytes_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace wormfall
