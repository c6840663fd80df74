// The number readers, fractions of a position and the maximum label. The
// first four bytes are the total a fraction is taken of.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/number.h"
#include "core/text.h"
#include "driver/order_entry.h"
#include "quantity/order_quantity.h"
#include "tests/fuzz/fuzz_check.h"

using kb::fuzz::Check;

namespace {

// Each reader may refuse the text, and then its block is skipped. The checks bind only accepted
// texts, so a reader that refuses everything would pass here.
void CheckReaders(std::string_view text) {
    if (const auto value = kb::ReadInteger(text)) {
        Check(kb::ReadInteger(std::to_string(*value)) == value, "an integer reads back from its digits");
        for (char c : text)
            Check((c >= '0' && c <= '9') || c == '+' || c == '-', "an integer is a sign and digits");
        // The two readers must agree: a text that one takes as an integer may not be refused or
        // read differently by the other.
        Check(kb::ReadNumber(text) == static_cast<double>(*value), "an integer is a number");
    }
    if (const auto number = kb::ReadNumber(text))
        Check(std::isfinite(*number), "a number is finite");
    // The handle's text need not match the input exactly when that starts with a zero or a plus
    // sign, because such a prefix does not come back.
    if (const auto handle = kb::ReadHandle(text))
        Check(kb::HandleText(*handle) == text || text.front() == '0' || text.front() == '+',
              "a handle reads from its text");
    // The cut is toward zero, not down: a label accepted as 12.7 must give 12.
    if (const auto max = kb::driver::ReadMaxLabel(text)) {
        const auto number = kb::ReadNumber(kb::Trim(text));
        Check(number && static_cast<double>(*max) == std::trunc(*number), "the maximum is the number cut to zero");
    }
    // Widened to 64 bits before the multiplication, so the expected value cannot overflow itself.
    if (const auto doubled = kb::quantity::DoubledQuantity(text))
        Check(kb::ReadInteger(*doubled) == std::int64_t{*kb::ReadInteger(kb::Trim(text))} * 2, "加倍 doubles");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = kb::fuzz::Text(data, size);
    CheckReaders(text);
    if (size < 4)
        return 0;
    std::int32_t total = 0;
    // Copied rather than cast, since the input carries no alignment promise. Any bit pattern is a
    // valid total, negative ones included.
    std::memcpy(&total, data, sizeof total);
    const std::string_view fraction = text.substr(4);
    CheckReaders(fraction);

    const std::string quantity = kb::quantity::FractionQuantity(fraction, total);
    if (quantity.empty())
        return 0;
    const std::size_t slash = fraction.find('/');
    Check(slash != std::string_view::npos && slash > 0, "a fraction has a numerator");
    const auto a = kb::ReadInteger(fraction.substr(0, slash));
    const auto b = kb::ReadInteger(fraction.substr(slash + 1));
    Check(a && b && *b > 0, "a fraction's parts are integers over a positive denominator");
    // The whole amount need not be a multiple of 100, so this case must leave before the lot
    // checks: 1/1 of 150 stays 150.
    if (fraction == "1/1") {
        Check(quantity == std::to_string(total), "1/1 is the whole amount");
        return 0;
    }
    // Whole lots, the first at or above the exact share of the total.
    const long double exact = static_cast<long double>(total) * *a / *b;
    // Read as a floating value because the result can exceed 32 bits. For 1/2 of 700 the share is
    // 350, and 400 lies within 350 to below 450; for -700 the share is -350 and the answer -300.
    const long double lots = std::stold(quantity);
    Check(std::fmod(lots, 100.0L) == 0, "whole lots of 100");
    Check(lots >= exact && lots < exact + 100, "the next lot at or above the share");
    return 0;
}
