#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ui/dialogs.h"
#include "ui/types.h"

namespace kb::ui {

class Control;
class Form;
class PopupMenu;
class Timer;

// The notification-area icon as the shell gets it (first-version record:
// message, icon and tip).
struct TrayIconData {
    Form* form = nullptr;
    std::uint32_t id = 0;
    std::uint32_t callbackMessage = 0;
    std::string tip;
};

// Hotkey modifier bits (RegisterHotKey values).
namespace hotkey {
inline constexpr std::uint32_t kAlt = 0x0001;
inline constexpr std::uint32_t kControl = 0x0002;
inline constexpr std::uint32_t kShift = 0x0004;
inline constexpr std::uint32_t kWin = 0x0008;
inline constexpr std::uint32_t kNoRepeat = 0x4000;
}  // namespace hotkey

// What the widgets need from the system. The Win32 backend realises every
// widget with a real control; the headless one keeps state and records.
class Backend {
public:
    virtual ~Backend() = default;

    // Makes the form's window and its controls (in creation order).
    virtual void RealiseForm(Form& form) = 0;
    virtual void DestroyForm(Form& form) = 0;
    virtual void ShowModal(Form& form) = 0;
    // Opens the menu at the screen point and clicks what the user chooses.
    virtual void TrackPopup(PopupMenu& menu, Point screen) = 0;
    // A modal box: the caption, the text and one OK button.
    virtual void ShowMessageBox(Form* owner, const std::string& caption, const std::string& text) = 0;
    // A modal box with 确定 and 取消, 取消 the default button (Enter or Esc
    // says no): true when the user chose 确定.
    virtual bool ShowConfirmBox(Form* owner, const std::string& caption, const std::string& text) = 0;

    virtual void StartTimer(Timer& timer) = 0;
    virtual void StopTimer(Timer& timer) = 0;

    // The primary screen's work area.
    virtual Rect WorkArea() = 0;
    virtual Point CursorPos() = 0;
    // The screen point at offset, in the form's 96-DPI units, from the
    // top-left corner of the form's window.
    virtual Point ScreenPointOf(const Form& form, Point offset) = 0;
    // Mouse input goes to the control, also outside its window, until the
    // capture is released.
    virtual void SetCapture(Control& control) = 0;
    virtual void ReleaseCapture() = 0;
    // The colour of the screen pixel under the pointer; nullopt where none
    // can be read.
    virtual std::optional<Color> PixelUnderCursor() = 0;
    // WM_SYSCOMMAND sent to the form's window (the system move loop for
    // SC_MOVE | HTCAPTION runs inside).
    virtual void SysCommand(Form& form, std::uint32_t command) = 0;
    virtual void SetForegroundWindow(Form& form) = 0;

    virtual std::uint16_t AddGlobalAtom(const std::string& name) = 0;
    virtual void DeleteGlobalAtom(std::uint16_t atom) = 0;
    virtual bool RegisterHotKey(Form& form, int id, std::uint32_t modifiers, std::uint32_t key) = 0;
    virtual void UnregisterHotKey(Form& form, int id) = 0;
    virtual bool AddTrayIcon(const TrayIconData& icon) = 0;
    virtual void RemoveTrayIcon(const TrayIconData& icon) = 0;
    // A balloon from the icon with a title and a text: the shell shows it
    // without taking the focus, and it needs no answer. A newer one replaces
    // one still showing.
    virtual void ShowTrayBalloon(const TrayIconData& icon, const std::string& title, const std::string& text) = 0;

    // Asks the message loop to end (WM_QUIT); takes effect when it runs.
    virtual void Terminate() = 0;
    virtual void RunMessageLoop() = 0;

    virtual bool ExecuteColorDialog(Color& color) = 0;
    virtual bool ExecuteFontDialog(Font& font) = 0;
    virtual bool ExecuteOpenDialog(OpenFileOptions& options) = 0;
};

}  // namespace kb::ui
