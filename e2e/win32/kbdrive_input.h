#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace kb::kbdrive {

// kbdrive's input: keys through SendInput, the mouse as a hand works it, and
// the activation a click or a typed key needs first.

// With the script moving the pointer, every move, press and release is asked
// of it as "xdo ARGS" on stdout and goes on once it answers "done" (it runs
// xdotool with them); without, the mouse works through SendInput.
void SetScriptMovesPointer(bool script);

// A combination such as "ctrl+F11": its virtual keys in order, or none when a
// part is not a key kbdrive knows.
std::optional<std::vector<WORD>> KeyCodes(const std::string& combo);
INPUT Key(WORD vk, bool up);
void SendKeys(const std::vector<INPUT>& inputs);
// Presses the keys of the combination in order and lets go in reverse.
bool PressKeys(const std::string& combo);
// Unicode key presses, one per UTF-16 unit.
void TypeText(const std::string& text);

// Answers once Wine has the pointer at the spot.
bool MovePointer(int x, int y);
// A button going down or up where the pointer is (at, which the events of
// SendInput carry: a press without its place lands where the system last
// had the pointer).
bool Button(POINT at, bool right, bool down);
// A hand's click: the pointer moves onto a point of the window, and the
// button goes down and up there once the system has the pointer there.
bool ClickPoint(HWND window, POINT at, bool right);
// A click in the window's middle.
bool ClickAt(HWND window, bool right);

HWND KeyboardFocus();
// Brings top to the front and waits until its own thread has taken the
// activation (see the definition for why a click needs that).
bool Activate(HWND top);
// Where input would go now, for a failure's message.
std::string InputState();
// Readies an open popup menu for the arrow keys: "ok", or "fail ..." saying
// what did not happen.
std::string ReadyMenuForKeys();

}  // namespace kb::kbdrive
