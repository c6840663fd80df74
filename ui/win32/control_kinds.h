#pragma once

#include <windows.h>

#include <string>

#include "ui/canvas.h"
#include "ui/control.h"

namespace kb::ui::win32 {

// What sets one kind of widget apart on Windows: the system control that
// realises it, and how the widget's properties, the control's notifications
// and its mouse pass between the two. A function left null does nothing.
struct ControlKindSpec {
    const wchar_t* windowClass = L"STATIC";
    DWORD style = 0;
    DWORD exStyle = 0;
    // Styles that follow from the widget's own properties.
    void (*addStyles)(const Control&, DWORD& style, DWORD& exStyle) = nullptr;
    // Settings the window takes once it is made.
    void (*made)(const Control&, HWND) = nullptr;
    // The widget's text is not the window's: an image shows none, a
    // drop-down list the item chosen.
    bool (*textless)(const Control&) = nullptr;
    // A WM_COMMAND notification of the window, for the widget. Those that
    // come while the window is written are not passed on.
    void (*command)(Control&, HWND, WORD code) = nullptr;
    // Puts the widget's value (a hotkey box's keys) into the window.
    void (*value)(const Control&, HWND) = nullptr;
    // Puts the widget's items into the window.
    void (*items)(const Control&, HWND) = nullptr;
    // Paints an owner-drawn window.
    void (*draw)(Control&, Canvas&, const DrawItemState&) = nullptr;
    // The picture resource the widget names, shown as IMAGE_BITMAP or
    // IMAGE_ICON.
    std::string (*picture)(const Control&) = nullptr;
    UINT pictureType = IMAGE_BITMAP;
    // How far (96-DPI pixels) the window reaches below the widget: a combo
    // box's window holds its drop-down list.
    int extraHeight = 0;
    // Without a colour of its own it has the system's window colour, not the
    // form's.
    bool windowColour = false;
    // WM_LBUTTONDBLCLK is the widget's double click. Buttons report one as
    // clicks, static controls with STN_DBLCLK.
    bool doubleClickMessage = false;
    // Holds controls as their parent window: what they tell it is for the
    // form.
    bool container = false;
};

const ControlKindSpec& SpecOf(ControlKind kind);

}  // namespace kb::ui::win32
