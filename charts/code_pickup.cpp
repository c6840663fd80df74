/*
 * Reduces repeated pickup ticks to changes, remembering the last code filled and the names already
 * told.
 */
#include "charts/code_pickup.h"

namespace kb::charts {

CodePickup::Decision CodePickup::Next(const PickupTick& tick) {
    Decision decision;
    if (tick.stock.found) {
        if (tick.stock.code != m_lastCode) {
            m_lastCode = tick.stock.code;
            decision.fill = tick.stock;
        }
        // Leaves even when nothing is filled, so an unknown name beside a found stock is not
        // marked as told.
        return decision;
    }
    if (!tick.unknownName.empty() && m_toldNames.insert(tick.unknownName).second)
        decision.unknownName = tick.unknownName;
    return decision;
}

std::string UnknownNameTitle() {
    return "代码对照表中没有这只股票";
}

std::string UnknownNameText(const std::string& name) {
    return "大智慧显示的“" + name + "”不在代码对照表中，代码框没有改变。可以在设置里的代码对照表中添加这只股票。";
}

}  // namespace kb::charts
