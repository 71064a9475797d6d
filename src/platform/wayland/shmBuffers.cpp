/*
 * Keeps the window's frame buffers in memory shared with the compositor. make drops the old set
 * and creates one buffer; freeBuffer hands out an idle one and adds another when those made are
 * all busy. The caller sets busy, and the compositor's release event clears it through the
 * listener.
 */
#include "shmBuffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wormfall {
namespace {

// The data is the address of a slot in buffers_, which therefore must not move while its buffer
// lives.
void released(void* data, wl_buffer*) {
    static_cast<ShmBuffer*>(data)->busy = false;
}
constexpr wl_buffer_listener bufferListener{released};

std::string noMemory(int error) {
    return std::string("no shared memory for the frames: ") + std::strerror(error);
}

} // namespace

std::string ShmBuffers::make(wl_shm* shm, int width, int height) {
    // Release comes first because it also zeroes the size that is set below.
    release();
    shm_ = shm;
    width_ = width;
    height_ = height;
    return add();
}

std::string makeSharedPixels(wl_shm* shm, const char* name, int width, int height,
                             std::uint32_t format, SharedPixels& made) {
    // A 640 x 400 picture has a stride of 2560 bytes and takes 1024000 bytes.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const std::size_t bytes = stride * static_cast<std::size_t>(height);
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) return noMemory(errno);
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        // Kept because close may overwrite errno before the message is made.
        const int error = errno;
        close(fd);
        return noMemory(error);
    }
    void* mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapping == MAP_FAILED) {
        const int error = errno;
        close(fd);
        return noMemory(error);
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
    close(fd); // the compositor has its own descriptor of the memory now
    made.buffer = wl_shm_pool_create_buffer(pool, 0, width, height,
                                            static_cast<std::int32_t>(stride), format);
    wl_shm_pool_destroy(pool); // the buffer keeps the memory
    made.pixels = mapping;
    made.bytes = bytes;
    return {};
}

void unmapSharedPixels(SharedPixels& made) {
    if (made.pixels) munmap(made.pixels, made.bytes);
    made.pixels = nullptr;
    made.bytes = 0;
}

std::string ShmBuffers::add() {
    const auto index = static_cast<std::size_t>(made_);
    SharedPixels& memory = memory_[index];
    // A failure leaves the slot and made_ as they were, so the buffers already made stay usable.
    if (std::string why = makeSharedPixels(shm_, "wormfall-frames", width_, height_,
                                           WL_SHM_FORMAT_XRGB8888, memory);
        !why.empty())
        return why;
    ShmBuffer& b = buffers_[index];
    b.buffer = memory.buffer;
    wl_buffer_add_listener(b.buffer, &bufferListener, &b);
    b.pixels = static_cast<std::uint32_t*>(memory.pixels);
    b.busy = false;
    ++made_;
    return {};
}

void ShmBuffers::release() {
    for (ShmBuffer& b : buffers_) {
        // The compositor keeps what it still shows of a destroyed buffer.
        if (b.buffer) wl_buffer_destroy(b.buffer);
        b = {};
    }
    // The mappings go after the buffers; pixel pointers taken earlier are invalid from here on.
    for (SharedPixels& m : memory_) {
        unmapSharedPixels(m);
        m = {};
    }
    made_ = 0;
    width_ = height_ = 0;
}

int ShmBuffers::freeBuffer(std::string& why) {
    for (int i = 0; i < made_; ++i)
        if (!buffers_[static_cast<std::size_t>(i)].busy) return i;
    // Without a first buffer there is no size to make one of; here and when both are busy, why
    // stays untouched.
    if (made_ == 0 || made_ == count) return -1;
    why = add();
    return why.empty() ? made_ - 1 : -1;
}

} // namespace wormfall
