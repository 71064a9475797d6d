#include "shmBuffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wormfall {
namespace {

void released(void* data, wl_buffer*) {
    static_cast<ShmBuffer*>(data)->busy = false;
}
constexpr wl_buffer_listener bufferListener{released};

} // namespace

std::string ShmBuffers::make(wl_shm* shm, int width, int height) {
    release();
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const std::size_t each = stride * static_cast<std::size_t>(height);
    const std::size_t bytes = each * count;
    const int fd = memfd_create("wormfall-frames", MFD_CLOEXEC);
    if (fd < 0) return std::string("no shared memory for the frames: ") + std::strerror(errno);
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        const int error = errno;
        close(fd);
        return std::string("no shared memory for the frames: ") + std::strerror(error);
    }
    void* mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapping == MAP_FAILED) {
        const int error = errno;
        close(fd);
        return std::string("no shared memory for the frames: ") + std::strerror(error);
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
    close(fd); // the compositor has its own descriptor of the memory now
    mapping_ = mapping;
    bytes_ = bytes;
    width_ = width;
    height_ = height;
    for (int i = 0; i < count; ++i) {
        ShmBuffer& b = buffers_[static_cast<std::size_t>(i)];
        b.buffer =
            wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(each * i), width, height,
                                      static_cast<std::int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(b.buffer, &bufferListener, &b);
        b.pixels = reinterpret_cast<std::uint32_t*>(static_cast<char*>(mapping) + each * i);
        b.busy = false;
    }
    wl_shm_pool_destroy(pool); // the buffers keep the memory
    return {};
}

void ShmBuffers::release() {
    for (ShmBuffer& b : buffers_) {
        // The compositor keeps what it still shows of a destroyed buffer.
        if (b.buffer) wl_buffer_destroy(b.buffer);
        b.buffer = nullptr;
        b.pixels = nullptr;
        b.busy = false;
    }
    if (mapping_) munmap(mapping_, bytes_);
    mapping_ = nullptr;
    bytes_ = 0;
    width_ = height_ = 0;
}

int ShmBuffers::freeBuffer() const {
    for (int i = 0; i < count; ++i) {
        const ShmBuffer& b = buffers_[static_cast<std::size_t>(i)];
        if (b.buffer && !b.busy) return i;
    }
    return -1;
}

} // namespace wormfall
