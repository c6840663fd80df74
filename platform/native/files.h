#pragma once

#include <memory>
#include <string>

#include "platform/files.h"

namespace kb::native {

class Converter;

// Files through the C++ library and GBK through glibc's iconv, for native
// builds and their tests.
class NativeFiles final : public platform::Files {
public:
    // userFolder empty: $XDG_DATA_HOME/kitebar/, or ~/.local/share/kitebar/.
    explicit NativeFiles(std::string userFolder = {});
    ~NativeFiles() override;

    std::string ExecutableFolder() override;
    bool FileExists(const std::string& path) override;
    std::optional<std::string> ReadFile(const std::string& path) override;
    std::optional<std::uint64_t> FileSize(const std::string& path) override;
    bool ReadFilePieces(const std::string& path, std::size_t pieceBytes,
                        const std::function<void(std::string_view piece)>& take) override;
    bool WriteFile(const std::string& path, std::string_view bytes) override;
    bool AppendFile(const std::string& path, std::string_view bytes) override;
    bool TruncateFile(const std::string& path, std::uint64_t size) override;
    std::string UserDataFolder() override { return m_userFolder; }
    bool CreateFolder(const std::string& path) override;
    bool RemoveFile(const std::string& path) override;
    std::string GbkToUtf8(std::string_view bytes) override;
    std::string Utf8ToGbk(std::string_view text) override;

private:
    std::string m_userFolder;
    // Opened at the first conversion each way, and kept: opening one costs
    // more than converting a table's row.
    std::unique_ptr<Converter> m_fromGbk;
    std::unique_ptr<Converter> m_toGbk;
};

}  // namespace kb::native
