// Base64 and the stored credential form, from any registry text.
#include <cstdint>
#include <string>

#include "core/base64.h"
#include "core/text.h"
#include "platform/data_protection.h"
#include "settings/settings_store.h"
#include "sim/desktop/sim_registry.h"
#include "tests/fuzz/fuzz_check.h"

using kb::fuzz::Check;

// Takes the input first as bytes to encode, then as Base64 to decode, and last as a credential to
// protect and read back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = kb::fuzz::Text(data, size);

    const std::string encoded = kb::Base64Encode(input);
    Check(kb::Base64Decode(encoded) == input, "Base64 reads back what it wrote");
    std::size_t column = 0;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '\r') {
            // A break may come only after a full line: 58 bytes encode to 80 characters, so 76, CR
            // LF, then 4. The extra step of i passes over the LF.
            Check(column == 76 && i + 1 < encoded.size() && encoded[i + 1] == '\n', "CR LF after every 76th");
            column = 0;
            ++i;
            continue;
        }
        ++column;
        Check(column <= 76, "lines of 76 characters");
    }
    const std::string decoded = kb::Base64Decode(input);
    Check(decoded.size() <= input.size(), "decoding never grows");

    kb::sim::SimDataProtection trader("trader");
    kb::sim::SimDataProtection other("other");
    // Whatever the registry holds reads as some text, never as a failure.
    (void)kb::settings::UnprotectCredential(trader, input);

    const std::string text(input);
    const std::string stored = kb::settings::ProtectCredential(trader, text);
    if (kb::IsBlank(text)) {
        Check(stored.empty(), "a blank credential is stored empty");
        // An empty stored form holds no protected data, so the checks below would not apply.
        return 0;
    }
    Check(kb::platform::LooksProtected(kb::Base64Decode(stored)), "the stored form is protected data");
    // The credential is stored in the ANSI code page, which can lose characters, so the result is
    // compared with the text after that same conversion, not with the input.
    const std::string expected = trader.FromAnsiCodePage(trader.ToAnsiCodePage(text));
    Check(kb::settings::UnprotectCredential(trader, stored) == expected, "the same user reads it back");
    Check(kb::settings::UnprotectCredential(other, stored).empty(), "another user reads nothing");
    return 0;
}
