#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kb::test {

// A copy of a screen rectangle, 32 bits per pixel, top row first.
class ScreenShot {
public:
    static ScreenShot Take(const RECT& area);
    static ScreenShot TakeScreen();

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // At screen coordinates.
    COLORREF At(int screenX, int screenY) const;
    // How many pixels of the rectangle (screen coordinates) have this colour,
    // each channel within tolerance of it (smoothed text blends its edges).
    int Count(const RECT& area, COLORREF color, int tolerance = 0) const;
    // Writes a 24-bit BMP; false when the file cannot be written.
    bool Save(const std::string& path) const;

private:
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;  // 0x00RRGGBB
};

}  // namespace kb::test
