/*
 * A ring of fixed capacity for keys of one or two bytes, taken oldest first; a full ring refuses
 * new keys.
 */
#include "Input.h"

namespace wormfall {

bool pushKey(KeyBuffer& buffer, std::string_view text) {
    if (buffer.count == KeyBuffer::capacity || text.empty() || text.size() > 2) return false;
    // With head on the last slot and count 1, the new key wraps to slot 0.
    KeyBuffer::Key& key = buffer.keys[(buffer.head + buffer.count) % KeyBuffer::capacity];
    key.length = static_cast<unsigned char>(text.size());
    key.code[0] = text[0];
    key.code[1] = text.size() == 2 ? text[1] : 0;
    ++buffer.count;
    return true;
}

std::string takeKey(KeyBuffer& buffer) {
    if (buffer.count == 0) return {};
    const KeyBuffer::Key& key = buffer.keys[buffer.head];
    buffer.head = (buffer.head + 1) % KeyBuffer::capacity;
    --buffer.count;
    return std::string(key.code, key.length);
}

void clearKeys(KeyBuffer& buffer) {
    buffer.head = 0;
    buffer.count = 0;
}

} // namespace wormfall
