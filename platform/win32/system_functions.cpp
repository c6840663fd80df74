/*
 * Finds system functions at run time and hands them out as sets of pointers. Each accessor fills
 * its set on the first call, loading the DLL by its full system path or, for user32, taking the
 * module already in the process. Later calls return the same set. Callers must test a pointer
 * before using it.
 */
#include "platform/win32/system_functions.h"

#include <string>

namespace kb::win32 {

namespace {

// From the system folder only, never from beside the program or the current
// folder, where another DLL of that name could have been put.
HMODULE LoadSystemLibrary(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    // When the buffer is too small the call returns the size it needs, so such a length means
    // folder was not filled.
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    std::wstring path(folder, length);
    path += L'\\';
    path += name;
    return ::LoadLibraryW(path.c_str());
}

// A null module leaves fn at the null it was initialised with. The step through void* avoids a
// direct cast between unrelated function types.
template <typename Fn>
void Find(HMODULE module, const char* name, Fn& fn) {
    if (module)
        fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

}  // namespace

const CommonDialogFunctions& CommonDialogs() {
    // A static local is initialised once even when threads race to it. The library is not freed,
    // so the pointers stay valid.
    static const CommonDialogFunctions functions = [] {
        CommonDialogFunctions f;
        const HMODULE comdlg32 = LoadSystemLibrary(L"comdlg32.dll");
        Find(comdlg32, "ChooseColorW", f.chooseColor);
        Find(comdlg32, "ChooseFontW", f.chooseFont);
        Find(comdlg32, "GetOpenFileNameW", f.getOpenFileName);
        return f;
    }();
    return functions;
}

const DataProtectionFunctions& DataProtectionApi() {
    static const DataProtectionFunctions functions = [] {
        DataProtectionFunctions f;
        const HMODULE crypt32 = LoadSystemLibrary(L"crypt32.dll");
        Find(crypt32, "CryptProtectData", f.protect);
        Find(crypt32, "CryptUnprotectData", f.unprotect);
        return f;
    }();
    return functions;
}

const DpiFunctions& DpiApi() {
    static const DpiFunctions functions = [] {
        DpiFunctions f;
        // Imported, so loaded already.
        const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
        Find(user32, "GetDpiForWindow", f.getDpiForWindow);
        Find(user32, "AdjustWindowRectExForDpi", f.adjustWindowRectExForDpi);
        Find(user32, "GetSystemMetricsForDpi", f.getSystemMetricsForDpi);
        Find(user32, "SetThreadDpiAwarenessContext", f.setThreadDpiAwarenessContext);
        return f;
    }();
    return functions;
}

}  // namespace kb::win32
