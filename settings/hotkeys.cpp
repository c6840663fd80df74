// The commands that may have a global hotkey, how a hotkey reads, and which
// the bar refuses.
#include "settings/hotkeys.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "settings/settings_model.h"

namespace kb::settings {

namespace {

// Win32 virtual-key codes.
constexpr std::uint32_t kF1 = 0x70;
constexpr std::uint32_t kF11 = 0x7A;
constexpr std::uint32_t kF12 = 0x7B;
constexpr std::uint32_t kF24 = 0x87;

constexpr HotKey kCtrlF11 = MakeHotKey(hotkey_mod::kControl, kF11);
constexpr HotKey kCtrlF12 = MakeHotKey(hotkey_mod::kControl, kF12);

const std::array<HotKeyCommand, 32> kCommands = {{
    {"btBuy", "买入", 0, kCtrlF11},
    {"btSell", "卖出", 0, kCtrlF12},
    {"MIMin", "最小化/显示"},
    {"miMonitorDZH", "监控大智慧"},
    {"miMonitorJYS", "监控交易师(KingTrader)"},
    {"miSellPercent", "一键减仓", 16499},
    {"miSellOne", "一键清仓", 16501},
    {"miSellAtOnce", "一键卖出", 16502},
    {"miSellALLPercent", "全部减仓", 16503},
    {"miSellAll", "全部清仓", 16504},
    {"miBuyAtOnce", "一键买入", 16505},
    {"miCQC", "全部撤单"},
    {"miCCBuy", "撤买"},
    {"miCCSell", "撤卖"},
    {"miCCZH", "撤最后一笔"},
    {"miCheckStockList", "查询持仓", 16500},
    {"miOrderJournal", "委托日志"},
    {"miOpenXD", "打开交易系统"},
    {"miSet", "设置", 16467},
    {"miAbout", "关于"},
    {"N3", "退出"},
    {"miDouble", "加倍"},
    {"mi1to2", "1/2 仓", 16449},
    {"mi1to3", "1/3 仓", 16450},
    {"mi1to4", "1/4 仓", 16451},
    {"mi1to5", "1/5 仓", 16452},
    {"mi1to8", "1/8 仓", 16453},
    {"N1101", "1/10 仓", 16454},
    {"mi2to3", "2/3 仓", 16455},
    {"mi3to4", "3/4 仓", 16456},
    {"mi1to1", "1/1 全仓", 16457},
    {"miClear", "清空", 16465},
}};

// A menu shortcut as the hotkey of the same keys.
HotKey FromShortCut(std::uint16_t shortCut) {
    std::uint32_t modifiers = 0;
    if (shortCut & 0x2000)
        modifiers |= hotkey_mod::kShift;
    if (shortCut & 0x4000)
        modifiers |= hotkey_mod::kControl;
    if (shortCut & 0x8000)
        modifiers |= hotkey_mod::kAlt;
    return MakeHotKey(modifiers, shortCut & 0xFF);
}

bool IsModifierKey(std::uint32_t key) {
    return (key >= 0x10 && key <= 0x12) || (key >= 0xA0 && key <= 0xA5) || key == 0x5B || key == 0x5C;
}

std::string KeyName(std::uint32_t key) {
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return std::string(1, static_cast<char>(key));
    if (key >= kF1 && key <= kF24)
        return std::string("F").append(std::to_string(key - kF1 + 1));
    if (key >= 0x60 && key <= 0x69)
        return std::string("Num ").append(std::to_string(key - 0x60));
    struct Named {
        std::uint32_t key;
        const char* name;
    };
    static constexpr Named kNames[] = {
        {0x08, "Backspace"}, {0x09, "Tab"},   {0x0D, "Enter"}, {0x13, "Pause"},  {0x1B, "Esc"},    {0x20, "Space"},
        {0x21, "PgUp"},      {0x22, "PgDn"},  {0x23, "End"},   {0x24, "Home"},   {0x25, "Left"},   {0x26, "Up"},
        {0x27, "Right"},     {0x28, "Down"},  {0x2C, "PrtSc"}, {0x2D, "Insert"}, {0x2E, "Delete"}, {0x6A, "Num *"},
        {0x6B, "Num +"},     {0x6D, "Num -"}, {0x6E, "Num ."}, {0x6F, "Num /"},  {0xBA, ";"},      {0xBB, "="},
        {0xBC, ","},         {0xBD, "-"},     {0xBE, "."},     {0xBF, "/"},      {0xC0, "`"},      {0xDB, "["},
        {0xDC, "\\"},        {0xDD, "]"},     {0xDE, "'"},
    };
    for (const Named& named : kNames) {
        if (named.key == key)
            return named.name;
    }
    return std::string("#").append(std::to_string(key));
}

// Keys Windows itself answers, whoever registers them.
bool IsSystemKey(HotKey hotKey) {
    constexpr std::uint32_t kTab = 0x09, kEsc = 0x1B, kSpace = 0x20, kDelete = 0x2E, kF4 = 0x73;
    constexpr HotKey kSystem[] = {
        MakeHotKey(hotkey_mod::kAlt, kF4),
        MakeHotKey(hotkey_mod::kAlt, kTab),
        MakeHotKey(hotkey_mod::kAlt | hotkey_mod::kShift, kTab),
        MakeHotKey(hotkey_mod::kAlt, kEsc),
        MakeHotKey(hotkey_mod::kAlt, kSpace),
        MakeHotKey(hotkey_mod::kControl, kEsc),
        MakeHotKey(hotkey_mod::kControl | hotkey_mod::kShift, kEsc),
        MakeHotKey(hotkey_mod::kControl | hotkey_mod::kAlt, kDelete),
        MakeHotKey(0, kF12),  // the debugger's
    };
    return std::find(std::begin(kSystem), std::end(kSystem), hotKey) != std::end(kSystem);
}

}  // namespace

std::span<const HotKeyCommand> HotKeyCommands() {
    return kCommands;
}

const HotKeyCommand* FindHotKeyCommand(std::string_view name) {
    for (const HotKeyCommand& command : kCommands) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

std::string HotKeyValueName(std::string_view command) {
    return std::string("HotKey").append(command);
}

const HotKeyCommand* HotKeyCommandOfValue(std::string_view valueName) {
    constexpr std::string_view kPrefix = "HotKey";
    return valueName.starts_with(kPrefix) ? FindHotKeyCommand(valueName.substr(kPrefix.size())) : nullptr;
}

std::string HotKeyText(HotKey hotKey) {
    if (hotKey == 0)
        return {};
    const std::uint32_t modifiers = HotKeyModifiers(hotKey);
    std::string text;
    if (modifiers & hotkey_mod::kControl)
        text += "Ctrl+";
    if (modifiers & hotkey_mod::kAlt)
        text += "Alt+";
    if (modifiers & hotkey_mod::kShift)
        text += "Shift+";
    if (modifiers & hotkey_mod::kWin)
        text += "Win+";
    return text.append(KeyName(HotKeyVirtualKey(hotKey)));
}

bool IsValidHotKey(HotKey hotKey) {
    if (hotKey == 0)
        return true;
    const std::uint32_t modifiers = HotKeyModifiers(hotKey);
    const std::uint32_t key = HotKeyVirtualKey(hotKey);
    if ((modifiers & ~hotkey_mod::kAll) != 0 || key == 0 || key > 0xFE || IsModifierKey(key))
        return false;
    const bool functionKey = key >= kF1 && key <= kF24;
    return functionKey || (modifiers & (hotkey_mod::kControl | hotkey_mod::kAlt | hotkey_mod::kWin)) != 0;
}

std::string HotKeyRefusal(const Settings& settings, std::string_view command, HotKey hotKey) {
    const std::string text = HotKeyText(hotKey);
    if (!IsValidHotKey(hotKey))
        return text + " 不能做全局热键：请和 Ctrl 或 Alt 一起按（F1 至 F24 也可以单独用）";
    if (IsSystemKey(hotKey))
        return text + " 是 Windows 自己用的组合键";
    for (const HotKeyCommand& other : kCommands) {
        if (other.name == command)
            continue;
        if (settings.GetHotKey(other.name) == hotKey)
            return text + " 已是“" + std::string(other.caption) + "”的热键";
        if (other.menuShortCut != 0 && FromShortCut(other.menuShortCut) == hotKey)
            return text + " 是菜单里“" + std::string(other.caption) + "”的快捷键";
    }
    return {};
}

}  // namespace kb::settings
