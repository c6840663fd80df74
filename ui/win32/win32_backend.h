#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <vector>

#include "ui/backend.h"
#include "ui/form.h"
#include "ui/win32/window_base.h"

namespace kb::ui::win32 {

class FormWindow;

// Every widget realised with a real control; the system's own rules for
// focus, Tab, Enter and menus apply, plus the few the program's framework
// adds (see PreTranslate).
class Win32Backend final : public Backend {
public:
    explicit Win32Backend(HINSTANCE instance);
    ~Win32Backend() override;

    HINSTANCE Instance() const { return m_instance; }
    PendingException& Pending() { return m_pending; }
    UINT TaskbarCreatedMessage() const { return m_taskbarCreated; }
    HWND WindowOf(const Form& form) const;
    FormWindow* FindForm(HWND hwnd) const;

    // Runs before a message is dispatched, in every loop of the program
    // (the main loop, modal loops and PumpWait). Keys for our forms: a menu
    // shortcut of the focused control's popup menu, Tab to the next tab
    // stop, Enter to the form's active button. True when it took the
    // message.
    bool PreTranslate(MSG& msg);
    // The form's window is about to hide: a modal loop showing it gives the
    // other forms back their input now.
    void FormHiding(const Form& form);

    void RealiseForm(Form& form) override;
    void DestroyForm(Form& form) override;
    void ShowModal(Form& form) override;
    void TrackPopup(PopupMenu& menu, Point screen) override;
    void ShowMessageBox(Form* owner, const std::string& caption, const std::string& text) override;
    bool ShowConfirmBox(Form* owner, const std::string& caption, const std::string& text) override;
    void StartTimer(Timer& timer) override;
    void StopTimer(Timer& timer) override;
    Rect WorkArea() override;
    Point CursorPos() override;
    Point ScreenPointOf(const Form& form, Point offset) override;
    void SetCapture(Control& control) override;
    void ReleaseCapture() override { ::ReleaseCapture(); }
    std::optional<Color> PixelUnderCursor() override;
    void SysCommand(Form& form, std::uint32_t command) override;
    void SetForegroundWindow(Form& form) override;
    std::uint16_t AddGlobalAtom(const std::string& name) override;
    void DeleteGlobalAtom(std::uint16_t atom) override { ::GlobalDeleteAtom(atom); }
    bool RegisterHotKey(Form& form, int id, std::uint32_t modifiers, std::uint32_t key) override;
    void UnregisterHotKey(Form& form, int id) override;
    bool AddTrayIcon(const TrayIconData& icon) override;
    void RemoveTrayIcon(const TrayIconData& icon) override;
    void ShowTrayBalloon(const TrayIconData& icon, const std::string& title, const std::string& text) override;
    void Terminate() override { ::PostQuitMessage(0); }
    void RunMessageLoop() override;
    bool ExecuteColorDialog(Color& color) override;
    bool ExecuteFontDialog(Font& font) override;
    bool ExecuteOpenDialog(OpenFileOptions& options) override;

private:
    class TimerWindow;
    // A modal loop running: its form and the windows it disabled, until
    // they are enabled again.
    struct Modal {
        const Form* form;
        std::vector<HWND> disabled;
    };
    void EndModal(Modal& modal);
    // One message through the filter and to its window; false on WM_QUIT.
    bool PumpOne(MSG& msg);

    HINSTANCE m_instance;
    PendingException m_pending;
    UINT m_taskbarCreated;
    std::map<const Form*, std::unique_ptr<FormWindow>> m_forms;
    std::unique_ptr<TimerWindow> m_timerWindow;
    std::vector<Modal*> m_modals;
    COLORREF m_customColors[16] = {};
};

}  // namespace kb::ui::win32
