#pragma once

#include <windows.h>

#include <wincrypt.h>

#include <commdlg.h>

namespace kb::win32 {

// Functions of the system the program finds at run time, by their types, in
// one place. Two kinds:
// - those of DLLs loaded when first needed rather than imported: every
//   imported DLL is mapped and initialised before the bar shows, and these
//   are needed only when a dialog opens or a credential is read (under Wine
//   comdlg32 brings in the print spooler and CUPS, crypt32 and bcrypt the
//   TLS libraries: several megabytes and milliseconds at every start);
// - those newer than the oldest system the program runs on.
// A function the system lacks, or whose DLL cannot load, is null. Each set
// is found once, on its first use, and its DLL stays loaded.

struct CommonDialogFunctions {
    decltype(&::ChooseColorW) chooseColor = nullptr;
    decltype(&::ChooseFontW) chooseFont = nullptr;
    decltype(&::GetOpenFileNameW) getOpenFileName = nullptr;
};
const CommonDialogFunctions& CommonDialogs();

struct DataProtectionFunctions {
    decltype(&::CryptProtectData) protect = nullptr;
    decltype(&::CryptUnprotectData) unprotect = nullptr;
};
const DataProtectionFunctions& DataProtectionApi();

// Windows 10 1607 and later.
struct DpiFunctions {
    UINT(WINAPI* getDpiForWindow)(HWND) = nullptr;
    BOOL(WINAPI* adjustWindowRectExForDpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
    int(WINAPI* getSystemMetricsForDpi)(int, UINT) = nullptr;
    DPI_AWARENESS_CONTEXT(WINAPI* setThreadDpiAwarenessContext)(DPI_AWARENESS_CONTEXT) = nullptr;
};
const DpiFunctions& DpiApi();

}  // namespace kb::win32
