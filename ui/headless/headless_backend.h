#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/backend.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/menu.h"

namespace kb::ui::headless {

// State only: nothing is drawn and no system rule (focus, default button,
// menu shortcuts) is imitated. It records what the program asked of the
// system, and tests act as the user through the widgets' entry points.
class HeadlessBackend final : public Backend {
public:
    struct Popup {
        PopupMenu* menu = nullptr;
        Point at;
        // Captions of the items the menu showed, in order.
        std::vector<std::string> visibleItems;
    };
    struct HotKey {
        std::uint32_t modifiers = 0;
        std::uint32_t key = 0;
    };
    struct Balloon {
        std::string title;
        std::string text;
        bool operator==(const Balloon&) const = default;
    };

    // ---- what the program did
    const std::vector<std::string>& Messages() const { return m_messages; }
    const std::vector<std::string>& MessageCaptions() const { return m_captions; }
    const std::vector<Popup>& Popups() const { return m_popups; }
    const std::map<int, HotKey>& HotKeys() const { return m_hotKeys; }
    const std::map<std::uint16_t, std::string>& Atoms() const { return m_atoms; }
    const std::optional<TrayIconData>& TrayIcon() const { return m_tray; }
    int TrayAddCount() const { return m_trayAdds; }
    const std::vector<Balloon>& Balloons() const { return m_balloons; }
    bool Terminated() const { return m_terminated; }
    const std::vector<std::uint32_t>& SysCommands() const { return m_sysCommands; }
    int CaptureReleases() const { return m_captureReleases; }
    // The control that holds the mouse capture, if any.
    Control* Captured() const { return m_captured; }
    int PixelReads() const { return m_pixelReads; }
    int ForegroundRequests() const { return m_foreground; }
    const std::vector<Timer*>& RunningTimers() const { return m_timers; }
    const std::vector<Form*>& ModalForms() const { return m_modal; }
    const std::vector<Form*>& RealisedForms() const { return m_realised; }

    // ---- the system as the test sets it
    void SetWorkArea(Rect area) { m_workArea = area; }
    void SetCursorPos(Point at) { m_cursor = at; }
    // The screen's pixels; one that was not set cannot be read.
    void SetScreenPixel(Point at, Color color) { m_pixels[{at.x, at.y}] = color; }
    void SetTrayAvailable(bool available) { m_trayAvailable = available; }
    void SetHotKeyTaken(std::uint32_t modifiers, std::uint32_t key) { m_taken.push_back({modifiers, key}); }
    // The answer of the next dialog: nullopt cancels.
    void SetNextColor(std::optional<Color> color) { m_nextColor = color; }
    void SetNextFont(std::optional<Font> font) { m_nextFont = std::move(font); }
    void SetNextFile(std::optional<std::string> path) { m_nextFile = std::move(path); }
    // How the trader answers the questions: 确定 (true) or 取消; 取消 until set.
    void SetConfirmAnswer(bool ok) { m_confirmAnswer = ok; }
    // The questions asked, in order.
    const std::vector<std::string>& Questions() const { return m_questions; }
    const std::vector<OpenFileOptions>& OpenDialogs() const { return m_openDialogs; }

    // ---- the user
    // What the user does while a form is shown modally, before it closes
    // (the modal loop of a real backend runs meanwhile).
    void WhileModal(std::function<void(Form& form)> action) { m_whileModal = std::move(action); }
    // Types each UTF-8 character into the edit through its key filter.
    static void Type(Control& control, const std::string& text);
    // A right click: the control's popup menu opens at the cursor.
    void RightClick(Control& control);

    // ---- Backend
    void RealiseForm(Form& form) override { m_realised.push_back(&form); }
    void DestroyForm(Form& form) override;
    void ShowModal(Form& form) override {
        m_modal.push_back(&form);
        if (m_whileModal)
            m_whileModal(form);
    }
    void TrackPopup(PopupMenu& menu, Point screen) override;
    void ShowMessageBox(Form* owner, const std::string& caption, const std::string& text) override;
    bool ShowConfirmBox(Form* owner, const std::string& caption, const std::string& text) override;
    void StartTimer(Timer& timer) override;
    void StopTimer(Timer& timer) override;
    Rect WorkArea() override { return m_workArea; }
    Point CursorPos() override { return m_cursor; }
    Point ScreenPointOf(const Form& form, Point offset) override {
        return {form.Left() + offset.x, form.Top() + offset.y};
    }
    void SetCapture(Control& control) override { m_captured = &control; }
    void ReleaseCapture() override {
        ++m_captureReleases;
        m_captured = nullptr;
    }
    std::optional<Color> PixelUnderCursor() override;
    void SysCommand(Form& form, std::uint32_t command) override;
    void SetForegroundWindow(Form&) override { ++m_foreground; }
    std::uint16_t AddGlobalAtom(const std::string& name) override;
    void DeleteGlobalAtom(std::uint16_t atom) override { m_atoms.erase(atom); }
    bool RegisterHotKey(Form& form, int id, std::uint32_t modifiers, std::uint32_t key) override;
    void UnregisterHotKey(Form& form, int id) override;
    bool AddTrayIcon(const TrayIconData& icon) override;
    void RemoveTrayIcon(const TrayIconData& icon) override;
    void ShowTrayBalloon(const TrayIconData& icon, const std::string& title, const std::string& text) override;
    void Terminate() override { m_terminated = true; }
    void RunMessageLoop() override {}
    bool ExecuteColorDialog(Color& color) override;
    bool ExecuteFontDialog(Font& font) override;
    bool ExecuteOpenDialog(OpenFileOptions& options) override;

    // Every call the program made, in order ("RegisterHotKey 49152 16386
    // 122", "AddTrayIcon 1", ...), for tests of ordered steps.
    const std::vector<std::string>& Calls() const { return m_calls; }

private:
    std::vector<std::string> m_messages;
    std::vector<std::string> m_captions;
    std::vector<Popup> m_popups;
    std::map<int, HotKey> m_hotKeys;
    std::vector<HotKey> m_taken;
    std::map<std::uint16_t, std::string> m_atoms;
    std::uint16_t m_nextAtom = 0xC000;
    std::optional<TrayIconData> m_tray;
    int m_trayAdds = 0;
    std::vector<Balloon> m_balloons;
    bool m_trayAvailable = true;
    bool m_terminated = false;
    std::vector<std::uint32_t> m_sysCommands;
    int m_captureReleases = 0;
    Control* m_captured = nullptr;
    std::map<std::pair<int, int>, Color> m_pixels;
    int m_pixelReads = 0;
    int m_foreground = 0;
    std::vector<Timer*> m_timers;
    std::vector<Form*> m_modal;
    std::function<void(Form&)> m_whileModal;
    std::vector<Form*> m_realised;
    Rect m_workArea{0, 0, 1280, 770};
    Point m_cursor{0, 0};
    std::optional<Color> m_nextColor;
    std::optional<Font> m_nextFont;
    std::optional<std::string> m_nextFile;
    std::vector<OpenFileOptions> m_openDialogs;
    std::vector<std::string> m_calls;
    bool m_confirmAnswer = false;
    std::vector<std::string> m_questions;
};

}  // namespace kb::ui::headless
