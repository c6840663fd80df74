#pragma once

#include <memory>
#include <string>

namespace kb::platform {

// The system clipboard as the holdings reader needs it. Texts are UTF-8.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The CF_UNICODETEXT content, up to its terminating zero; empty when the
    // clipboard offers no Unicode text.
    virtual std::string ReadUnicodeText() = 0;
    // Replaces the whole content with one CF_UNICODETEXT entry.
    virtual void WriteUnicodeText(const std::string& text) = 0;
};

}  // namespace kb::platform
