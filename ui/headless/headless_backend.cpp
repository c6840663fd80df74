#include "ui/headless/headless_backend.h"

#include <algorithm>

namespace kb::ui::headless {

namespace {

// Decodes one UTF-8 character at text[i], advancing i.
char32_t NextChar(const std::string& text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // The lead byte tells how many continuation bytes follow: 0xC3 gives 1, 0xE2 gives 2, 0xF0
    // gives 3.
    int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // The mask drops the length bits of the lead byte. For C3 A9 it is 0x1F, leaving 3; the loop
    // then makes 3 << 6 | 0x29 = 0xE9.
    char32_t ch = extra == 0 ? lead : lead & (0x3F >> extra);
    ++i;
    // The size check ends a character cut off by the end of the text early, with the bits read so
    // far.
    for (; extra > 0 && i < text.size(); --extra, ++i)
        ch = (ch << 6) | (byte(i) & 0x3F);
    return ch;
}

// Six bits go into each continuation byte and the rest into the lead byte: U+20AC becomes E2 82
// AC.
void AppendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

// Pops bytes from the end until one that is not a continuation byte (10xxxxxx) has gone. With 61
// C3 A9 it removes A9, then C3, and leaves 61. Empty text stays empty.
void EraseLastChar(std::string& text) {
    while (!text.empty()) {
        const auto last = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((last & 0xC0) != 0x80)
            return;
    }
}

}  // namespace

// There is no caret: characters are added, and backspace erases, at the end of the text.
void HeadlessBackend::Type(Control& control, const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const char32_t key = control.HandleKeyPress(NextChar(text, i));
        // HandleKeyPress may replace the key, so its result is used and not the typed character; 0
        // means the key was swallowed.
        if (key == 0)
            continue;
        // Read again for every key, after the handler ran, so that text changed by the handler or
        // by the previous key is kept.
        std::string now = control.Text();
        if (key == U'\b')
            EraseLastChar(now);
        else if (key >= 0x20)
            AppendUtf8(now, key);
        // Also reached for other control characters, which leave the text as it was.
        control.SyncText(now);
    }
}

void HeadlessBackend::RightClick(Control& control) {
    control.ContextPopup(m_cursor);
}

void HeadlessBackend::DestroyForm(Form& form) {
    m_realised.erase(std::remove(m_realised.begin(), m_realised.end(), &form), m_realised.end());
}

// Returns at once and chooses no item. The captions are copied, so later changes to the menu do
// not alter the record, but the menu pointer is good only while the menu lives.
void HeadlessBackend::TrackPopup(PopupMenu& menu, Point screen) {
    Popup popup{&menu, screen, {}};
    for (std::size_t i = 0; i < menu.Count(); ++i)
        if (menu.Item(i).Visible())
            popup.visibleItems.push_back(menu.Item(i).Caption());
    m_popups.push_back(std::move(popup));
    m_calls.push_back("TrackPopup " + menu.Name());
}

// Caption and text are pushed together, so the same index in both lists belongs to one message
// box.
void HeadlessBackend::ShowMessageBox(Form*, const std::string& caption, const std::string& text) {
    m_captions.push_back(caption);
    m_messages.push_back(text);
    m_calls.push_back("ShowMessageBox " + text);
}

bool HeadlessBackend::ShowConfirmBox(Form*, const std::string& caption, const std::string& text) {
    m_captions.push_back(caption);
    m_questions.push_back(text);
    m_calls.push_back("ShowConfirmBox " + text);
    return m_confirmAnswer;
}

void HeadlessBackend::StartTimer(Timer& timer) {
    m_timers.push_back(&timer);
}

// Removes every entry of this timer, as starting it twice lists it twice. A timer that is not
// running is ignored.
void HeadlessBackend::StopTimer(Timer& timer) {
    m_timers.erase(std::remove(m_timers.begin(), m_timers.end(), &timer), m_timers.end());
}

std::optional<Color> HeadlessBackend::PixelUnderCursor() {
    // Counted before the lookup, so reads that find no pixel count too.
    ++m_pixelReads;
    const auto it = m_pixels.find({m_cursor.x, m_cursor.y});
    if (it == m_pixels.end())
        return std::nullopt;
    return it->second;
}

void HeadlessBackend::SysCommand(Form&, std::uint32_t command) {
    m_sysCommands.push_back(command);
    m_calls.push_back("SysCommand " + std::to_string(command));
}

// A name already present gives back its atom, and only a new name is logged. Uses are not counted:
// one DeleteGlobalAtom removes the name however often it was added.
std::uint16_t HeadlessBackend::AddGlobalAtom(const std::string& name) {
    for (const auto& [atom, text] : m_atoms)
        if (text == name)
            return atom;
    const std::uint16_t atom = m_nextAtom++;
    m_atoms[atom] = name;
    m_calls.push_back("AddAtom " + name);
    return atom;
}

bool HeadlessBackend::RegisterHotKey(Form&, int id, std::uint32_t modifiers, std::uint32_t key) {
    // Logged before the check, so refused attempts appear in the call list as well.
    m_calls.push_back("RegisterHotKey " + std::to_string(id) + " " + std::to_string(modifiers) + " " +
                      std::to_string(key));
    // The no-repeat flag does not take part in the comparison, so a combination set as taken must
    // be given without it to match. The stored hot key keeps the flag.
    const std::uint32_t plain = modifiers & ~hotkey::kNoRepeat;
    for (const HotKey& taken : m_taken)
        if (taken.modifiers == plain && taken.key == key)
            return false;
    m_hotKeys[id] = {modifiers, key};
    return true;
}

void HeadlessBackend::UnregisterHotKey(Form&, int id) {
    m_calls.push_back("UnregisterHotKey " + std::to_string(id));
    m_hotKeys.erase(id);
}

bool HeadlessBackend::AddTrayIcon(const TrayIconData& icon) {
    m_calls.push_back("AddTrayIcon " + std::to_string(icon.id));
    if (!m_trayAvailable)
        return false;
    // A second icon replaces the first, since one is held at a time. m_trayAdds counts successful
    // adds only.
    m_tray = icon;
    ++m_trayAdds;
    return true;
}

void HeadlessBackend::RemoveTrayIcon(const TrayIconData& icon) {
    m_calls.push_back("RemoveTrayIcon " + std::to_string(icon.id));
    if (m_tray && m_tray->id == icon.id)
        m_tray.reset();
}

void HeadlessBackend::ShowTrayBalloon(const TrayIconData& icon, const std::string& title, const std::string& text) {
    m_calls.push_back("ShowTrayBalloon " + std::to_string(icon.id));
    // The shell shows balloons of an icon it has.
    if (m_tray && m_tray->id == icon.id)
        m_balloons.push_back({title, text});
}

// The answer is not used up: later dialogs get it too until the test sets another. On cancel the
// caller's colour is left untouched.
bool HeadlessBackend::ExecuteColorDialog(Color& color) {
    if (!m_nextColor)
        return false;
    color = *m_nextColor;
    return true;
}

bool HeadlessBackend::ExecuteFontDialog(Font& font) {
    if (!m_nextFont)
        return false;
    font = *m_nextFont;
    return true;
}

bool HeadlessBackend::ExecuteOpenDialog(OpenFileOptions& options) {
    // Copied before fileName is overwritten, so the record shows what the program passed in, for
    // cancelled dialogs too.
    m_openDialogs.push_back(options);
    if (!m_nextFile)
        return false;
    options.fileName = *m_nextFile;
    return true;
}

}  // namespace kb::ui::headless
