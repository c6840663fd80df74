/*
 * Round-trips text through protection and through the ANSI code page, and checks that unprotecting
 * plain or empty bytes yields no value.
 */
#include "platform/win32/data_protection.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace kb::win32 {
namespace {

TEST(Win32DataProtection, ProtectsForTheUserWithTheServicesHeader) {
    Win32DataProtection protection;
    const auto blob = protection.Protect("abc");
    // Stops the test here on failure, since the next lines dereference blob.
    ASSERT_TRUE(blob);
    EXPECT_TRUE(platform::LooksProtected(*blob));
    EXPECT_EQ(protection.Unprotect(*blob), "abc");
    EXPECT_FALSE(protection.Unprotect("plain bytes"));
    EXPECT_FALSE(protection.Unprotect(""));
    EXPECT_EQ(protection.FromAnsiCodePage(protection.ToAnsiCodePage("pass 密码")), "pass 密码");
    // The expected bytes are GBK, two per character, so they hold only under code page 936.
    if (::GetACP() == 936) {
        EXPECT_EQ(protection.ToAnsiCodePage("密码"), "\xC3\xDC\xC2\xEB");
    }
}

}  // namespace
}  // namespace kb::win32
