// Every test program of this folder runs its windows on a desktop of its own.
// Test programs run in parallel in one Wine prefix, and EnumWindows would
// otherwise see the windows of the others (another "网上股票交易系统" among
// them), making the window search tests depend on what else is running.
#include <windows.h>

#include <gtest/gtest.h>
#include <string>

namespace {

class PrivateDesktop final : public ::testing::Environment {
public:
    void SetUp() override {
        const std::wstring name = L"kitebar-test-" + std::to_wstring(::GetCurrentProcessId());
        m_desktop = ::CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
        ASSERT_NE(m_desktop, nullptr) << "CreateDesktop failed: " << ::GetLastError();
        ASSERT_TRUE(::SetThreadDesktop(m_desktop)) << "SetThreadDesktop failed: " << ::GetLastError();
    }
    void TearDown() override {
        if (m_desktop != nullptr)
            ::CloseDesktop(m_desktop);
    }

private:
    HDESK m_desktop = nullptr;
};

const auto* const g_privateDesktop = ::testing::AddGlobalTestEnvironment(new PrivateDesktop);

}  // namespace
