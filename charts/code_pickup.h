#pragma once

#include <optional>
#include <set>
#include <string>

#include "charts/pickup.h"

namespace kb::charts {

// What the bar's code box does with each tick's pickup. The box is filled
// only when the watched programs show a stock other than the one picked up
// last, never because the box differs from the chart: a code the trader
// typed stays until the chart moves to another stock. A code the bar itself
// put there is no one's choice: after Forget the next stock shown fills the
// box, the same one too. A 大智慧 name the code table does not know is told
// once per name, when it leaves the box as it is.
class CodePickup {
public:
    struct Decision {
        // The stock to put into the box and its hint.
        std::optional<ChartStock> fill;
        // A name to tell the trader about now.
        std::optional<std::string> unknownName;
    };
    Decision Next(const PickupTick& tick);
    void Forget() { m_lastCode.clear(); }

private:
    std::string m_lastCode;
    std::set<std::string> m_toldNames;
};

// The notice for a name the table does not know.
std::string UnknownNameTitle();
std::string UnknownNameText(const std::string& name);

}  // namespace kb::charts
