// The registry seam on the real system, and the settings store through it
// and the user's data protection.
#include "platform/win32/registry.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <string>

#include "core/base64.h"
#include "platform/win32/data_protection.h"
#include "platform/win32/text.h"
#include "platform/win32/unique_handle.h"
#include "settings/settings_store.h"
#include "tests/settings/fake_bar.h"

namespace kb::win32 {
namespace {

using platform::RegistryAccess;
using platform::RegistryRoot;
using platform::RegistryType;

// A key of its own per run, under both roots, removed before and after.
struct ScratchKey {
    // Tests of one process share this path, so each relies on the removal around it. Process 1234
    // uses Software\Kitebar-test-1234, which keeps programs running in parallel apart.
    std::string path = "Software\\Kitebar-test-" + std::to_string(::GetCurrentProcessId());
    // Clears what a killed run with the same process id may have left; otherwise the checks that a
    // key is absent at first would fail.
    ScratchKey() { Remove(); }
    ~ScratchKey() { Remove(); }
    void Remove() const {
        DeleteKeyTree(HKEY_LOCAL_MACHINE, Widen(path));
        DeleteKeyTree(HKEY_CURRENT_USER, Widen(path));
    }
    // Writes past the seam, to store types and byte counts its own writers would not produce. The
    // key must already exist, since it is opened and not created, and size is in bytes, so a
    // string goes in with or without its terminator.
    void SetRaw(const wchar_t* name, DWORD type, const void* data, DWORD size) const {
        HKEY key = nullptr;
        ASSERT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, Widen(path).c_str(), 0, KEY_ALL_ACCESS | kRegistryView, &key),
                  ERROR_SUCCESS);
        UniqueHkey owned(key);
        ASSERT_EQ(::RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    }
    // Reads the machine root only. A failure or another type comes back as a marker text, so a
    // comparison fails with a readable reason.
    std::wstring RawString(const wchar_t* name) const {
        wchar_t buffer[4096] = {};
        // One character of the zeroed buffer is held back, so the text ends in a zero whatever was
        // stored. A value over 8190 bytes does not fit and reads as <missing>.
        DWORD size = sizeof(buffer) - sizeof(wchar_t);
        DWORD type = 0;
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, Widen(path).c_str(), 0, KEY_QUERY_VALUE | kRegistryView, &key) !=
            ERROR_SUCCESS)
            return L"<missing>";
        const UniqueHkey owned(key);
        if (::RegGetValueW(key, nullptr, name, RRF_RT_ANY, &type, buffer, &size) != ERROR_SUCCESS)
            return L"<missing>";
        return type == REG_SZ ? std::wstring(buffer) : L"<not REG_SZ>";
    }
};

// On 64-bit Windows a 32-bit program's key of the machine lies under
// Software\WOW6432Node: the settings the earlier, 32-bit bar saved there are
// the ones this build reads, and a key of the same name in the 64-bit view
// is not.
TEST(Win32Registry, TheMachinesKeyIsTheOneA32BitProgramSees) {
    ScratchKey scratch;
    // Names the 64-bit view explicitly, so the paths below are taken literally and the 32-bit key
    // has to be spelled out through WOW6432Node.
    const auto put = [&](const std::wstring& path, DWORD value) {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                                    nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const UniqueHkey owned(key);
        ASSERT_EQ(::RegSetValueExW(key, L"wtSH", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)),
                  ERROR_SUCCESS);
    };
    // The part after the first backslash is moved under the node: Software\Kitebar-test-1234
    // becomes Software\WOW6432Node\Kitebar-test-1234. The two keys hold 0 and 1, so the value read
    // tells which one was opened.
    put(L"Software\\WOW6432Node\\" + Widen(scratch.path.substr(scratch.path.find('\\') + 1)), 0);
    put(Widen(scratch.path), 1);
    Win32Registry registry;
    const auto key = registry.OpenKey(RegistryRoot::LocalMachine, scratch.path, RegistryAccess::Read);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->Read("wtSH")->dword, 0u);
    // ScratchKey removes the bar's key; this one is in the other view.
    ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, Widen(scratch.path).c_str(), KEY_WOW64_64KEY, 0);
}

TEST(Win32Registry, ReadsEachTypeAsItIsAndWritesDwordAndString) {
    ScratchKey scratch;
    Win32Registry registry;
    // Opening a key must not create it.
    EXPECT_EQ(registry.OpenKey(RegistryRoot::LocalMachine, scratch.path, RegistryAccess::Read), nullptr);
    {
        // The block closes the writing handle, so the later reads go through a key opened anew.
        auto key = registry.CreateKey(RegistryRoot::LocalMachine, scratch.path);
        ASSERT_NE(key, nullptr);
        // The bit pattern of -10: the high bit has to survive the round trip.
        EXPECT_TRUE(key->WriteDword("Left", 0xFFFFFFF6));
        EXPECT_TRUE(key->WriteString("XDDir", "c:\\交易\\xiadan.exe"));
        EXPECT_FALSE(key->Read("missing"));
    }
    const wchar_t expand[] = L"%SystemRoot%\\x.exe";
    scratch.SetRaw(L"Expand", REG_EXPAND_SZ, expand, sizeof(expand));
    // Two characters and no zero, 4 bytes in all; the read must give exactly "ab" and not run on
    // past the data.
    const wchar_t unterminated[] = {L'a', L'b'};
    scratch.SetRaw(L"Unterminated", REG_SZ, unterminated, sizeof(unterminated));
    const BYTE binary[] = {1, 2, 3, 4};
    scratch.SetRaw(L"Binary", REG_BINARY, binary, sizeof(binary));
    // The type, not the size, decides: these are four bytes like a DWORD, but in the other byte
    // order, so they must be reported as Other.
    const DWORD big = 0x01020304;
    scratch.SetRaw(L"Big", REG_DWORD_BIG_ENDIAN, &big, sizeof(big));

    auto key = registry.OpenKey(RegistryRoot::LocalMachine, scratch.path, RegistryAccess::ReadWrite);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->HasValues());
    EXPECT_EQ(key->Read("left")->dword, 0xFFFFFFF6u);  // names are case-insensitive
    EXPECT_EQ(key->Read("Left")->type, RegistryType::Dword);
    EXPECT_EQ(key->Read("XDDir")->text, "c:\\交易\\xiadan.exe");
    EXPECT_EQ(key->Read("XDDir")->type, RegistryType::String);
    EXPECT_EQ(key->Read("Expand")->type, RegistryType::ExpandString);
    // The variable stays as written; the seam does not expand it.
    EXPECT_EQ(key->Read("Expand")->text, "%SystemRoot%\\x.exe");
    EXPECT_EQ(key->Read("Unterminated")->text, "ab");
    EXPECT_EQ(key->Read("Binary")->type, RegistryType::Other);
    EXPECT_EQ(key->Read("Big")->type, RegistryType::Other);
    // Checked past the seam, because a write and a read that converted the text wrongly in
    // matching ways would still agree with each other.
    EXPECT_EQ(scratch.RawString(L"XDDir"), L"c:\\交易\\xiadan.exe");
}

TEST(Win32Registry, TheCurrentUsersRoot_AndAKeyOpenedForReadingOnly) {
    ScratchKey scratch;
    Win32Registry registry;
    {
        auto key = registry.CreateKey(RegistryRoot::CurrentUser, scratch.path);
        ASSERT_NE(key, nullptr);
        // A key can exist without holding a value, and HasValues tells the two apart.
        EXPECT_FALSE(key->HasValues());
        EXPECT_TRUE(key->WriteDword("wtSH", 1));
    }
    // The key was made under the user's root only, so finding it here would mean the roots are
    // mixed up.
    EXPECT_EQ(registry.OpenKey(RegistryRoot::LocalMachine, scratch.path, RegistryAccess::Read), nullptr);
    auto readOnly = registry.OpenKey(RegistryRoot::CurrentUser, scratch.path, RegistryAccess::Read);
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(readOnly->Read("wtSH")->dword, 1u);
    // A refused write or delete is reported as false and leaves the value at 1, as the read after
    // them confirms.
    EXPECT_FALSE(readOnly->WriteDword("wtSH", 2));
    EXPECT_FALSE(readOnly->DeleteValue("wtSH"));
    EXPECT_EQ(readOnly->Read("wtSH")->dword, 1u);

    // A value removed is gone, and removing one that is not there is no failure.
    auto writable = registry.OpenKey(RegistryRoot::CurrentUser, scratch.path, RegistryAccess::ReadWrite);
    ASSERT_NE(writable, nullptr);
    EXPECT_TRUE(writable->DeleteValue("wtSH"));
    EXPECT_FALSE(writable->Read("wtSH").has_value());
    EXPECT_TRUE(writable->DeleteValue("wtSH"));
}

TEST(Win32SettingsStore, SaveThenLoadRoundTripsThroughTheRegistry_WithoutClearCredentials) {
    ScratchKey scratch;
    Win32Registry registry;
    Win32DataProtection protection;
    const settings::Store store{registry, protection, scratch.path};

    settings::FakeBar bar;
    bar.left = 120;
    bar.top = 640;
    bar.colour = 0x20112233;
    settings::Settings saved;
    saved.SetItemIndex(settings::name::wtSZ, 1);
    saved.SetChecked(settings::name::cbSubmit, true);
    saved.SetText(settings::name::XDDir, "C:\\同花顺\\xiadan.exe");
    saved.SetText(settings::name::edZhanghao, "880012345");
    saved.SetText(settings::name::edPWD, "密码pw 1");
    // Nothing but spaces counts as no password: it is stored as an empty string and loads as one.
    saved.SetText(settings::name::edPWD2, "   ");
    saved.SetItems(settings::name::cbNumber, {"100", "200"});
    settings::SaveSettings(store, bar, saved);

    for (const wchar_t* name : {L"edZhanghao", L"edPWD"}) {
        const std::wstring raw = scratch.RawString(name);
        EXPECT_EQ(raw.find(L"880012345"), std::wstring::npos);
        // A space is no Base64 character: the stored form cannot hold it by chance.
        EXPECT_EQ(raw.find(L"pw 1"), std::wstring::npos);
        // Also rules out RawString's markers, of 9 and 12 characters, which would pass both
        // searches above without a stored value.
        EXPECT_GT(raw.size(), 20u);
    }
    // Empty but present; an absent value would read as <missing>.
    EXPECT_EQ(scratch.RawString(L"edPWD2"), L"");
    // The list is kept as one string joined by commas, under the name cbNumber2.
    EXPECT_EQ(scratch.RawString(L"cbNumber2"), L"100,200");

    // A new bar and new settings, so the values expected below cannot be left over from the saving
    // side.
    settings::FakeBar loadedBar;
    settings::Settings loaded;
    settings::LoadSettings(store, loadedBar, loaded);
    EXPECT_EQ(loadedBar.left, 120);
    EXPECT_EQ(loadedBar.top, 640);
    EXPECT_EQ(loadedBar.colour, 0x20112233u);
    EXPECT_EQ(loaded.ItemIndex(settings::name::wtSZ), 1);
    EXPECT_TRUE(loaded.Checked(settings::name::cbSubmit));
    EXPECT_EQ(loaded.Text(settings::name::XDDir), "C:\\同花顺\\xiadan.exe");
    EXPECT_EQ(loaded.Text(settings::name::edZhanghao), "880012345");
    EXPECT_EQ(loaded.Text(settings::name::edPWD), "密码pw 1");
    EXPECT_EQ(loaded.Text(settings::name::edPWD2), "");
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(loaded.Items(settings::name::cbNumber), (std::vector<std::string>{"100", "200"}));
}

TEST(Win32SettingsStore, TheOlderPlainFormReadsInTheAnsiCodePage) {
    // The bytes below mean these characters only in code page 936; under another one the same
    // input decodes differently.
    if (::GetACP() != 936)
        GTEST_SKIP() << "needs code page 936";
    Win32DataProtection protection;
    // C3 DC and C2 EB are the two characters in that code page. They are only Base64 encoded, not
    // protected, and must still be read.
    EXPECT_EQ(settings::UnprotectCredential(protection, Base64Encode("\xC3\xDC\xC2\xEB")), "密码");
}

}  // namespace
}  // namespace kb::win32
