// The preset quantities' items in the quantity menu.
#include "app/preset_menu.h"

#include <memory>

#include "core/number.h"

namespace kb::app {

std::string CaptionQuantity(std::string_view caption) {
    std::string out;
    out.reserve(caption.size());
    for (char c : caption) {
        if (c != '&')
            out += c;
    }
    return out;
}

void ClearPresetMenu(ui::PopupMenu& pop) {
    for (std::size_t i = pop.Count(); i-- > 0;) {
        if (ReadInteger(CaptionQuantity(pop.Item(i).Caption())))
            pop.Delete(i);
    }
}

void BuildPresetMenu(ui::PopupMenu& pop, const std::vector<std::string>& presets,
                     const std::function<void(ui::MenuItem&)>& onClick) {
    std::size_t at = 0;
    for (const std::string& text : presets) {
        if (!ReadInteger(CaptionQuantity(text)))
            continue;
        ui::MenuItem& item = pop.Insert(at++, std::make_unique<ui::MenuItem>("", text));
        // The item owns this handler, so the pointer lives as long as it.
        ui::MenuItem* self = &item;
        item.OnClick = [onClick, self] { onClick(*self); };
    }
}

}  // namespace kb::app
