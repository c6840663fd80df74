#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/desktop.h"

namespace kb::driver {

// Window texts and class names are read into a 1023-unit buffer and matched
// on at most this many bytes.
inline constexpr std::size_t kWindowTextLimit = 1022;

// A window's text (GetWindowText) and class name as the search compares
// them: cut to the limit, the text with a-z upper-cased.
std::string ReadTitle(platform::Desktop& desktop, platform::Hwnd window);
std::string ReadClass(platform::Desktop& desktop, platform::Hwnd window);

// The window test on an upper-cased title: the fragment, upper-cased the
// same way, occurs in it. An empty fragment matches nothing.
bool TitleHolds(std::string_view upperTitle, std::string_view upperFragment);

}  // namespace kb::driver
