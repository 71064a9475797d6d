// The browser backend: the screen on the page's 640 x 480 canvas, keys from the page's key
// events through the keyboard's rules, the tone through Web Audio, the browser's clock. Each
// frame's changed tiles are turned into RGBA with the desktop's colour table and handed to the
// page; the waits are the page's (page.h). Its picture buffers make it large: keep it in static
// storage, not on the module's small stack.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/present/presenter.h"
#include "screen/Platform.h"

namespace wormfall {

class WebPlatform final : public Platform {
  public:
    WebPlatform();

    std::string openDisplay() override;
    void closeDisplay() override;
    void present(const Screen& screen, double seconds, Input& input) override;
    void pumpInput(Input& input) override;
    void waitForKey(const Screen& screen, Input& input) override;
    double timeOfDay() override;
    void startTone(int frequency, double seconds) override;
    void waitForTone() override;
    void stopTone() override;

  private:
    // Brings the canvas up to the screen: what changed, or all of it after the display opened.
    void show(const Screen& screen);
    // Takes every key event the page holds into the buffer; true when a break was among them.
    bool gatherInput(Input& input);

    Presenter presenter_; // one destination: the canvas keeps its picture
    std::array<std::uint32_t, 16> colours_{};
    std::array<std::uint32_t, screenWidth * screenHeight> rgba_{};
    std::array<std::int32_t, 4 * maxChangedRects> rectangles_{};
};

} // namespace wormfall
