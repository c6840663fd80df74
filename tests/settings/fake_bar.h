#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "settings/dialog/settings_bar.h"

namespace kb::settings {

// A bar that keeps what the store and the settings dialog did to it.
struct FakeBar : SettingsBar {
    int left = 828;
    int top = 32;
    std::uint32_t colour = kDefaultBarColour;
    std::vector<std::uint32_t> applied;
    std::optional<ui::Font> font;
    int presetRebuilds = 0;
    // Hotkeys another program holds, the changes told and the holds.
    std::vector<HotKey> heldElsewhere;
    int hotKeyChanges = 0;
    std::vector<bool> holds;

    int BarLeft() const override { return left; }
    int BarTop() const override { return top; }
    void SetBarPosition(int l, int t) override {
        left = l;
        top = t;
    }
    std::uint32_t BarColour() const override { return colour; }
    void ApplyBarColour(std::uint32_t c) override {
        colour = c;
        applied.push_back(c);
    }
    void SetBarFont(const ui::Font& f) override { font = f; }
    void PresetsChanged() override { ++presetRebuilds; }
    bool HotKeyFree(std::string_view, HotKey hotKey) override {
        return std::find(heldElsewhere.begin(), heldElsewhere.end(), hotKey) == heldElsewhere.end();
    }
    void HotKeysChanged() override { ++hotKeyChanges; }
    void HoldHotKeys(bool held) override { holds.push_back(held); }
};

}  // namespace kb::settings
