#include "Input.h"
#include "Services.h"

namespace wormfall {

bool pushKey(KeyBuffer& buffer, std::string_view text) {
    if (buffer.count == KeyBuffer::capacity || text.empty() || text.size() > 2) return false;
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

void pumpInput(Services& sv) {
    sv.platform->pumpInput(sv.input, sv.moment);
    if (sv.input.quitPending) throw ProgramEnd{0, EndReason::closed, {}};
}

void showFrame(Services& sv, Moment moment) {
    sv.moment = moment;
    sv.platform->present(sv.screen, moment, sv.input);
    if (sv.input.quitPending) throw ProgramEnd{0, EndReason::closed, {}};
}

void presentFrame(Services& sv, Moment moment) {
    showFrame(sv, moment);
    checkBreak(sv); // input was gathered: a break is noticed at the step that follows
}

std::string pollKey(Services& sv) {
    pumpInput(sv);
    return takeKey(sv.input.keys);
}

char waitKey(Services& sv) {
    while (sv.input.keys.count == 0) {
        sv.platform->waitForKey(sv.screen, sv.input, sv.moment);
        if (sv.input.quitPending) throw ProgramEnd{0, EndReason::closed, {}};
    }
    return takeKey(sv.input.keys)[0];
}

} // namespace wormfall
