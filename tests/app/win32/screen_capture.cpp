/*
 * Copies a rectangle of the screen into memory through GDI, so that tests can check what the user
 * sees, pixel by pixel, or keep it as a bitmap file. Take does the capture and TakeScreen calls it
 * with the primary display's size. Callers go on using screen coordinates: At subtracts the
 * captured origin, and Count reads through At. Save works on the stored pixels directly and needs
 * no further access to the screen.
 */
#include "screen_capture.h"

#include <algorithm>
#include <fstream>

#include "platform/win32/unique_handle.h"

namespace kb::test {

ScreenShot ScreenShot::Take(const RECT& area) {
    ScreenShot shot;
    shot.m_left = area.left;
    shot.m_top = area.top;
    shot.m_width = area.right - area.left;
    shot.m_height = area.bottom - area.top;
    // Filled with zeros first, so when the bitmap cannot be made the shot keeps its size and is
    // black throughout.
    shot.m_pixels.assign(static_cast<std::size_t>(shot.m_width) * shot.m_height, 0);
    const kb::win32::WindowDc screen(nullptr);
    kb::win32::UniqueHdc memory(::CreateCompatibleDC(screen.get()));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = shot.m_width;
    // A negative height makes the bitmap top-down, so its first row is the top one, the order
    // m_pixels keeps.
    info.bmiHeader.biHeight = -shot.m_height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const kb::win32::UniqueHbitmap dib(::CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (dib && bits) {
        // Scoped to this block, so it ends before dib and memory are destroyed.
        const kb::win32::SelectObjectScope select(memory.get(), dib.get());
        ::BitBlt(memory.get(), 0, 0, shot.m_width, shot.m_height, screen.get(), area.left, area.top, SRCCOPY);
        ::GdiFlush();
        // GDI may batch its drawing; the flush above completes the copy before the bits are read
        // directly. Rows of 32-bit pixels have no padding, so one running index covers the whole
        // picture.
        const auto* source = static_cast<const std::uint32_t*>(bits);
        for (std::size_t i = 0; i < shot.m_pixels.size(); ++i)
            shot.m_pixels[i] = source[i] & 0x00FFFFFF;
    }
    return shot;
}

ScreenShot ScreenShot::TakeScreen() {
    return Take({0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)});
}

COLORREF ScreenShot::At(int x, int y) const {
    x -= m_left;
    y -= m_top;
    // The right and bottom edges are exclusive, as in a RECT.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return CLR_INVALID;
    const std::uint32_t p = m_pixels[static_cast<std::size_t>(y) * m_width + x];
    // COLORREF keeps red in the low byte, the stored pixel in the third: 0x00C81E78 becomes
    // RGB(200, 30, 120).
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

int ScreenShot::Count(const RECT& area, COLORREF color, int tolerance) const {
    const auto within = [tolerance](int a, int b) { return (a > b ? a - b : b - a) <= tolerance; };
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF c = At(x, y);
            if (within(GetRValue(c), GetRValue(color)) && within(GetGValue(c), GetGValue(color)) &&
                within(GetBValue(c), GetBValue(color)))
                ++n;
        }
    return n;
}

bool ScreenShot::Save(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    const int rowBytes = (m_width * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = m_width;
    header.biHeight = m_height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biSizeImage = static_cast<DWORD>(rowBytes) * static_cast<DWORD>(m_height);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + header.biSizeImage;
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    std::vector<char> row(static_cast<std::size_t>(rowBytes), 0);
    // The positive biHeight above declares a bottom-up picture, so the last row is written first.
    for (int y = m_height - 1; y >= 0; --y) {
        for (int x = 0; x < m_width; ++x) {
            const std::uint32_t p = m_pixels[static_cast<std::size_t>(y) * m_width + x];
            // A 24-bit BMP stores blue, green, red. The padding at the end of row is not touched
            // here and stays zero.
            row[static_cast<std::size_t>(x) * 3] = static_cast<char>(p & 0xFF);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<char>((p >> 8) & 0xFF);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<char>((p >> 16) & 0xFF);
        }
        out.write(row.data(), rowBytes);
    }
    return static_cast<bool>(out);
}

}  // namespace kb::test
