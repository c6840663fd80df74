#pragma once

#include "platform/files.h"

namespace kb::native {

// Files through the C++ library and GBK through glibc's iconv, for native
// builds and their tests.
class NativeFiles final : public platform::Files {
public:
    std::string ExecutableFolder() override;
    bool FileExists(const std::string& path) override;
    std::optional<std::string> ReadFile(const std::string& path) override;
    bool WriteFile(const std::string& path, std::string_view bytes) override;
    std::string GbkToUtf8(std::string_view bytes) override;
    std::string Utf8ToGbk(std::string_view text) override;
};

}  // namespace kb::native
