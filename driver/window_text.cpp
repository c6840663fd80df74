/*
 * Reads window texts and class names cut to one byte limit, and tests titles for fragments.
 */
#include "driver/window_text.h"

#include "core/text.h"

namespace kb::driver {

namespace {
constexpr std::size_t kBufferUnits = kWindowTextLimit + 1;
}  // namespace

std::string ReadTitle(platform::Desktop& desktop, platform::Hwnd window) {
    // The buffer counts units, the cut bytes: 1022 Chinese characters can take 3066 bytes.
    return UpperAscii(CutUtf8(desktop.WindowText(window, kBufferUnits), kWindowTextLimit));
}

std::string ReadClass(platform::Desktop& desktop, platform::Hwnd window) {
    return std::string(CutUtf8(desktop.ClassName(window, kBufferUnits), kWindowTextLimit));
}

bool TitleHolds(std::string_view upperTitle, std::string_view upperFragment) {
    // find returns 0 for an empty fragment, which would match every title.
    return !upperFragment.empty() && upperTitle.find(upperFragment) != std::string_view::npos;
}

}  // namespace kb::driver
