/*
 * Serves file requests through the standard streams and filesystem library, and text conversion
 * through iconv. Filesystem calls take an error_code, so a refused operation comes back as false,
 * nullopt or an empty path instead of an exception. Each conversion direction creates its
 * Converter on first use and runs every later text through that same descriptor, so one object
 * must not convert the same way on two threads at once. A system without the code page shows only
 * at that first conversion, which then throws.
 */
#include "platform/native/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <iterator>
#include <stdexcept>

namespace kb::native {

// One direction of conversion through iconv.
class Converter {
public:
    // A throw here means the destructor never runs, so iconv_close is not given the failure value.
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        // iconv_open's documented failure value.
        if (m_cd == reinterpret_cast<iconv_t>(-1))  // NOLINT(performance-no-int-to-ptr)
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(m_cd); }
    // A copy would close the same descriptor twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of input; skip(rest) says how many bytes to step over
    // where the input has no conversion, and replacement goes in their place.
    template <typename Skip>
    std::string Run(std::string_view input, std::string_view replacement, Skip skip) {
        // Back to the initial state: the last run may have ended in error.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        std::string output;
        char buffer[4096];
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        while (inLeft > 0) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(m_cd, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<std::size_t>(out - buffer));
            // A full buffer is no error: iconv has already moved in and inLeft past what it
            // converted, so the next pass goes on from there.
            if (result != static_cast<std::size_t>(-1) || errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (a sequence cut off at the end).
            output.append(replacement);
            // The replacement bypasses iconv, so it must already be in the target encoding. skip
            // must give at least 1 or the loop would not end; the minimum keeps inLeft from
            // wrapping below 0.
            const std::size_t step = std::min(inLeft, skip(std::string_view(in, inLeft)));
            in += step;
            inLeft -= step;
        }
        return output;
    }

private:
    iconv_t m_cd;
};

namespace {

// Counts the first byte and the continuation bytes (10xxxxxx) behind it, so a character without a
// GBK code becomes one "?" and not one per byte: F0 9F 98 80 gives 4.
std::size_t Utf8SequenceLength(std::string_view rest) {
    std::size_t length = 1;
    while (length < rest.size() && (static_cast<unsigned char>(rest[length]) & 0xC0) == 0x80)
        ++length;
    return length;
}

// An empty variable counts as unset. Joining with "" at the end adds the closing separator.
std::string DefaultUserFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return (std::filesystem::path(data) / "kitebar" / "").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (std::filesystem::path(home) / ".local" / "share" / "kitebar" / "").string();
    return {};
}

}  // namespace

// A given folder is kept as it is, so the caller must end it in a separator.
NativeFiles::NativeFiles(std::string userFolder)
    : m_userFolder(userFolder.empty() ? DefaultUserFolder() : std::move(userFolder)) {}

// Defined here because the unique_ptr members can destroy a Converter only where its type is
// complete.
NativeFiles::~NativeFiles() = default;

bool NativeFiles::CreateFolder(const std::string& path) {
    std::error_code error;
    // Creates missing parents too. Its result is false for a folder that already exists, so the
    // check below decides.
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

bool NativeFiles::RemoveFile(const std::string& path) {
    std::error_code error;
    // A missing file makes remove return false without setting an error, which is why the error is
    // tested.
    std::filesystem::remove(path, error);
    return !error;
}

std::string NativeFiles::ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return (exe.parent_path() / "").string();
}

bool NativeFiles::FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::optional<std::string> NativeFiles::ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return std::nullopt;
    return bytes;
}

std::optional<std::uint64_t> NativeFiles::FileSize(const std::string& path) {
    // Asks the filesystem, so the content is not read just to be measured.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return std::nullopt;
    return size;
}

bool NativeFiles::ReadFilePieces(const std::string& path, std::size_t pieceBytes,
                                 const std::function<void(std::string_view piece)>& take) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::string piece(std::max<std::size_t>(pieceBytes, 1), '\0');
    while (file) {
        file.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        // The last read may come up short and put the stream in a failed state, yet its bytes
        // count. Eight bytes in pieces of 4 need a third read, which gives 0 and is not passed on.
        const auto read = static_cast<std::size_t>(file.gcount());
        // The view points into the buffer that the next read overwrites, so take must copy what it
        // wants to keep.
        if (read > 0)
            take(std::string_view(piece).substr(0, read));
    }
    // Reaching the end sets the fail flag as well, so only bad tells a read error from a normal
    // end.
    return !file.bad();
}

bool NativeFiles::WriteFile(const std::string& path, std::string_view bytes) {
    // The new content takes the real name only once it is fully written, so a failed write leaves
    // the old file as it was.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        // Flushing here brings out errors, such as a full disk, that the stream's destructor would
        // swallow.
        if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !file.flush()) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

bool NativeFiles::AppendFile(const std::string& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::app);
    return file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && file.flush();
}

bool NativeFiles::TruncateFile(const std::string& path, std::uint64_t size) {
    std::error_code error;
    // A size beyond the end would lengthen the file with zero bytes, so it must not exceed the
    // current one.
    std::filesystem::resize_file(path, size, error);
    return !error;
}

std::string NativeFiles::GbkToUtf8(std::string_view bytes) {
    if (!m_fromGbk)
        m_fromGbk = std::make_unique<Converter>("UTF-8", "CP936");
    // Stepping over a single byte keeps a valid one behind a broken lead byte: 81 20 gives U+FFFD
    // and a space.
    return m_fromGbk->Run(bytes, "\xEF\xBF\xBD", [](std::string_view) { return std::size_t{1}; });
}

std::string NativeFiles::Utf8ToGbk(std::string_view text) {
    if (!m_toGbk)
        m_toGbk = std::make_unique<Converter>("CP936", "UTF-8");
    return m_toGbk->Run(text, "?", Utf8SequenceLength);
}

}  // namespace kb::native
