// The settings model: every setting with its kind, items and default.
#include "settings/settings_model.h"

#include <array>
#include <stdexcept>

namespace kb::settings {

namespace {

// Holds the fixed table of settings and their current values. The constructor copies each
// definition's defaults into m_values in table order, so the position Slot finds serves both
// arrays. Getters and setters go through Slot, which checks name and kind; each setter stores its
// value first and then calls Changed, so the listener reads the new state.
constexpr std::array<std::string_view, 3> kShanghaiTypes = {
    "限价委托",
    "1-最优五档成交剩余撤销",
    "2-最优五档成交剩余转限价",
};
constexpr std::array<std::string_view, 6> kShenzhenTypes = {
    "限价委托",           "1-对手方最优价格",           "2-本方最优价格",
    "3-即时成交剩余撤销", "4-最优五档即时成交剩余撤销", "5-全额成交或撤销",
};
// Order matters in these lists, because defaultIndex is a position: 3 is "卖四价" here and "买四价"
// below. An item inserted ahead of it would silently change the default.
constexpr std::array<std::string_view, 7> kBuyPrices = {"卖一价", "卖二价", "卖三价", "卖四价",
                                                        "卖五价", "最新价", "空"};
constexpr std::array<std::string_view, 7> kSellPrices = {"买一价", "买二价", "买三价", "买四价",
                                                         "买五价", "最新价", "空"};
// The item text itself is the fraction the reduce commands compute with, so an entry must keep the
// "1/2" form.
constexpr std::array<std::string_view, 11> kReductionRatios = {"1/2",  "1/3", "1/4", "1/5", "1/6", "1/8",
                                                               "1/10", "2/3", "3/4", "4/5", "1/1"};
constexpr std::array<std::string_view, 8> kPresetQuantities = {"1000", "2000", "3000", "4000",
                                                               "5000", "6000", "8000", "10000"};

constexpr std::string_view kTradingSystemGroup = "委托交易系统";

const std::array<SettingDef, 15> kDefinitions = {{
    {.name = name::wtSH,
     .kind = Kind::DropDownList,
     .items = kShanghaiTypes,
     .defaultIndex = 2,
     .group = "委托策略",
     .label = "上海：",
     .title = "委托策略（上海）"},
    {.name = name::wtSZ,
     .kind = Kind::DropDownList,
     .items = kShenzhenTypes,
     .defaultIndex = 4,
     .group = "委托策略",
     .label = "深圳：",
     .title = "委托策略（深圳）"},
    {.name = name::xjBuy,
     .kind = Kind::DropDownList,
     .items = kBuyPrices,
     .defaultIndex = 3,
     .group = "交易设置",
     .label = "默认买入价格：",
     .hint = "选择默认买入价格，市价委托时无效",
     .title = "默认买入价格"},
    {.name = name::xjSell,
     .kind = Kind::DropDownList,
     .items = kSellPrices,
     .defaultIndex = 3,
     .group = "交易设置",
     .label = "默认卖出价格：",
     .hint = "选择默认卖出价格，市价委托时无效",
     .title = "默认卖出价格"},
    {.name = name::cbSubmit,
     .kind = Kind::CheckBox,
     .caption = "自动提交下单",
     .hint = "自动提交委托下单",
     .title = "自动提交下单"},
    {.name = name::cbJHJJ,
     .kind = Kind::CheckBox,
     .defaultChecked = true,
     .caption = "集合竞价期间自动采用限价委托",
     .hint = "集合竞价期间自动采用限价委托，集合竞价时间：沪深9:15至9:25，深圳14:57至15:00",
     .title = "集合竞价期间自动采用限价委托"},
    {.name = name::cbCangWei,
     .kind = Kind::DropDownList,
     .items = kReductionRatios,
     .defaultIndex = 0,
     .label = "减仓(清仓)比例：",
     .hint = "选择一键减仓/清仓或批量减仓/清仓时的仓位比例",
     .title = "减仓(清仓)比例"},
    {.name = name::cbAutoRunXD,
     .kind = Kind::CheckBox,
     .group = kTradingSystemGroup,
     .caption = "自动启动委托交易系统",
     .hint = "自动启动委托下单系统",
     .title = "自动启动委托交易系统"},
    {.name = name::cbAutoLogin,
     .kind = Kind::CheckBox,
     .group = kTradingSystemGroup,
     .caption = "自动登录",
     .title = "自动登录"},
    {.name = name::XDDir,
     .kind = Kind::TextBox,
     .group = kTradingSystemGroup,
     .hint = "委托交易系统的位置（包含程序名，比如\"c:\\Program Files\\HTWT\\xiadan.exe\")",
     .title = "委托交易系统的位置"},
    {.name = name::edZhanghao, .kind = Kind::MaskedTextBox, .label = "帐号：", .title = "帐号"},
    {.name = name::edPWD, .kind = Kind::MaskedTextBox, .label = "交易密码：", .title = "交易密码"},
    {.name = name::edPWD2, .kind = Kind::MaskedTextBox, .label = "通讯密码：", .title = "通讯密码"},
    // Automatic completion is off in the dialog: a typed quantity must not
    // be completed to a longer preset.
    {.name = name::cbNumber,
     .kind = Kind::EditableList,
     .items = kPresetQuantities,
     .defaultIndex = -1,
     .defaultText = "1000",
     .group = "委托数量预设",
     .hint = "预设委托数量，方便快捷输入",
     .title = "委托数量预设"},
    {.name = name::cbConfirmSell,
     .kind = Kind::CheckBox,
     .caption = "一键清仓、全部清仓和全部减仓之前先确认",
     .hint = "卖出之前列出要卖出的股票和数量，按“确定”才卖出；不勾时直接卖出",
     .title = "卖出之前先确认"},
}};

bool AnyList(Kind kind) {
    return IsList(kind);
}
// Lists are accepted as well, since they carry a text beside their index.
bool AnyText(Kind kind) {
    return IsText(kind) || IsList(kind);
}
bool OnlyCheckBox(Kind kind) {
    return kind == Kind::CheckBox;
}

}  // namespace

std::span<const SettingDef> Definitions() {
    return kDefinitions;
}

const SettingDef* FindDefinition(std::string_view name) {
    for (const SettingDef& def : kDefinitions) {
        if (def.name == name)
            return &def;
    }
    return nullptr;
}

Settings::Settings() {
    m_values.reserve(kDefinitions.size());
    for (const SettingDef& def : kDefinitions) {
        Value v;
        v.items.assign(def.items.begin(), def.items.end());
        v.index = def.defaultIndex;
        v.checked = def.defaultChecked;
        if (def.kind == Kind::DropDownList)
            v.text = def.defaultIndex >= 0 ? std::string(def.items[def.defaultIndex]) : std::string();
        else
            v.text = std::string(def.defaultText);
        m_values.push_back(std::move(v));
    }
    for (const HotKeyCommand& command : HotKeyCommands())
        m_hotKeys.push_back(command.defaultKey);
}

// A wrong name or kind is a programming error and throws: Checked on wtSH, a drop-down list, ends
// here. A returned slot is valid in both kDefinitions and m_values.
std::size_t Settings::Slot(std::string_view name, bool (*accepts)(Kind)) const {
    for (std::size_t i = 0; i < kDefinitions.size(); ++i) {
        if (kDefinitions[i].name != name)
            continue;
        if (!accepts(kDefinitions[i].kind))
            throw std::logic_error("setting " + std::string(name) + " is not of that kind");
        return i;
    }
    throw std::logic_error("no setting named " + std::string(name));
}

void Settings::Changed(std::string_view name) {
    if (m_listener)
        m_listener(name);
}

int Settings::ItemIndex(std::string_view name) const {
    return m_values[Slot(name, AnyList)].index;
}

const std::vector<std::string>& Settings::Items(std::string_view name) const {
    return m_values[Slot(name, AnyList)].items;
}

// Unlike Text, this ignores typed text: with "1500" typed into cbNumber the index is -1 and the
// result is empty.
std::string Settings::SelectedItemText(std::string_view name) const {
    const Value& v = m_values[Slot(name, AnyList)];
    if (v.index < 0 || v.index >= static_cast<int>(v.items.size()))
        return {};
    return v.items[static_cast<std::size_t>(v.index)];
}

bool Settings::Checked(std::string_view name) const {
    return m_values[Slot(name, OnlyCheckBox)].checked;
}

const std::string& Settings::Text(std::string_view name) const {
    return m_values[Slot(name, AnyText)].text;
}

void Settings::SetItemIndex(std::string_view name, int index) {
    Value& v = m_values[Slot(name, AnyList)];
    if (index >= 0 && index < static_cast<int>(v.items.size())) {
        v.index = index;
        v.text = v.items[static_cast<std::size_t>(index)];
    } else {
        // An index outside the list, such as 11 for the eleven ratios, clears the selection and
        // any typed text too.
        v.index = -1;
        v.text.clear();
    }
    Changed(name);
}

// The old index could point at a different item in the new list, so selection and text are
// dropped; a caller wanting to keep them must set them again afterwards.
void Settings::SetItems(std::string_view name, std::vector<std::string> items) {
    Value& v = m_values[Slot(name, AnyList)];
    v.items = std::move(items);
    v.index = -1;
    v.text.clear();
    Changed(name);
}

void Settings::SetChecked(std::string_view name, bool checked) {
    m_values[Slot(name, OnlyCheckBox)].checked = checked;
    Changed(name);
}

void Settings::SetText(std::string_view name, std::string text) {
    const std::size_t slot = Slot(name, AnyText);
    Value& v = m_values[slot];
    // A drop-down accepts only its own items: for cbCangWei "1/3" gives index 1, while "1/7"
    // leaves index -1 and an empty text. The first match wins, and the loop must stop there
    // because text has been moved away.
    if (kDefinitions[slot].kind == Kind::DropDownList) {
        v.index = -1;
        v.text.clear();
        for (std::size_t i = 0; i < v.items.size(); ++i) {
            if (v.items[i] == text) {
                v.index = static_cast<int>(i);
                v.text = std::move(text);
                break;
            }
        }
    } else {
        // Typed text counts as no selection even when it equals an item.
        if (kDefinitions[slot].kind == Kind::EditableList)
            v.index = -1;
        v.text = std::move(text);
    }
    Changed(name);
}

std::size_t Settings::HotKeySlot(std::string_view command) const {
    const std::span<const HotKeyCommand> commands = HotKeyCommands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (commands[i].name == command)
            return i;
    }
    throw std::logic_error("no hotkey command named " + std::string(command));
}

HotKey Settings::GetHotKey(std::string_view command) const {
    return m_hotKeys[HotKeySlot(command)];
}

void Settings::SetHotKey(std::string_view command, HotKey hotKey) {
    m_hotKeys[HotKeySlot(command)] = hotKey;
    Changed(HotKeyValueName(command));
}

}  // namespace kb::settings
