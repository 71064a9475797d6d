// A library's handle ended through the library's own call and forgotten: one already let go is
// passed over, so that a teardown may run again (after a failed opening, say).
#pragma once

namespace wormfall {

template <typename Handle, typename End> void letGo(Handle*& handle, End end) {
    if (handle) end(handle);
    handle = nullptr;
}

} // namespace wormfall
