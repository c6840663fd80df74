#pragma once

#include "platform/files.h"

namespace kb::win32 {

// Files through the W functions; GBK through code page 936 of the system.
class Win32Files final : public platform::Files {
public:
    std::string ExecutableFolder() override;
    bool FileExists(const std::string& path) override;
    std::optional<std::string> ReadFile(const std::string& path) override;
    std::optional<std::uint64_t> FileSize(const std::string& path) override;
    bool ReadFilePieces(const std::string& path, std::size_t pieceBytes,
                        const std::function<void(std::string_view piece)>& take) override;
    bool WriteFile(const std::string& path, std::string_view bytes) override;
    bool AppendFile(const std::string& path, std::string_view bytes) override;
    bool TruncateFile(const std::string& path, std::uint64_t size) override;
    std::string UserDataFolder() override;
    bool CreateFolder(const std::string& path) override;
    bool RemoveFile(const std::string& path) override;
    bool SameFolder(const std::string& fileA, const std::string& fileB) override;
    std::string GbkToUtf8(std::string_view bytes) override;
    std::string Utf8ToGbk(std::string_view text) override;
};

}  // namespace kb::win32
