// Prints the version resource of a Windows program as the system reads it:
//
//   version_info.exe FILE
//   FILEVERSION 1.0.0.0
//   PRODUCTVERSION 1.0.0.0
//   FileVersion 1.0.0.0
//   ProductVersion 1.0
//   ...
//
// The string values are those of the first translation the file lists.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Converts in two calls, the first only to learn the size. The length of -1 makes that size
// include the terminating null: "abc" gives 4, and the string gets 3. A failed conversion gives 0
// and an empty text.
std::string Utf8(const wchar_t* text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

// Each DWORD packs two 16-bit parts, the more significant in its high word: 0x00010002 and
// 0x00030004 print as 1.2.3.4.
void PrintQuad(const char* label, DWORD high, DWORD low) {
    std::printf("%s %u.%u.%u.%u\n", label, unsigned{HIWORD(high)}, unsigned{LOWORD(high)}, unsigned{HIWORD(low)},
                unsigned{LOWORD(low)});
}

}  // namespace

// Returns 2 for wrong usage, 1 when the version data can't be read, and 0 otherwise.
int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: version_info FILE\n");
        return 2;
    }
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(argv[1], &ignored);
    std::vector<BYTE> block(size);
    // The size is tested first, so an empty block is never passed on to be filled.
    if (size == 0 || !::GetFileVersionInfoW(argv[1], 0, size, block.data())) {
        std::fprintf(stderr, "version_info: %s has no version resource (error %lu)\n", Utf8(argv[1]).c_str(),
                     ::GetLastError());
        return 1;
    }

    // The query calls hand out pointers into block and copy nothing, so block must outlive every
    // use of them.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || length < sizeof *fixed ||
        fixed->dwSignature != VS_FFI_SIGNATURE) {
        std::fprintf(stderr, "version_info: no fixed version block\n");
        return 1;
    }
    PrintQuad("FILEVERSION", fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    PrintQuad("PRODUCTVERSION", fixed->dwProductVersionMS, fixed->dwProductVersionLS);

    // Mirrors the layout of a translation entry, language before code page. The length check asks
    // for at least one entry, and only the first is read.
    struct Translation {
        WORD language;
        WORD codePage;
    }* translation = nullptr;
    if (!::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                          &length) ||
        length < sizeof *translation) {
        std::fprintf(stderr, "version_info: no translation listed\n");
        return 1;
    }
    for (const wchar_t* name : {L"CompanyName", L"FileDescription", L"FileVersion", L"LegalCopyright",
                                L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
        wchar_t path[128];
        // Both numbers are four hex digits, zero-padded, as the block names require: 0x0409 and
        // 0x04b0 give 040904b0. The longest path here has 41 characters, well within the buffer.
        std::swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->codePage,
                      name);
        wchar_t* value = nullptr;
        // A name the file does not carry is left out of the output and does not fail the run.
        if (::VerQueryValueW(block.data(), path, reinterpret_cast<void**>(&value), &length) && length > 0)
            std::printf("%s %s\n", Utf8(name).c_str(), Utf8(value).c_str());
    }
    return 0;
}
