/*
 * Keeps the command that Windows runs at sign-in as one string value under the current user's Run
 * key, which needs no administrator rights. Read, Write and Remove each open the key afresh
 * through a RegKey on the stack, so no state is held between calls. Only Write creates the key
 * when it is absent; if it does not open, Read answers with a null string and Remove with false.
 */
#include "orvokit/platform/autostart.h"

#include <windows.h>

#include <vector>

namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValueName[] = L"OrvoSync";

// One open key handle, closed on every path.
class RegKey
{
public:
    ~RegKey()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    bool Open(const wchar_t *subKey, bool create)
    {
        if (create)
            return RegCreateKeyExW(HKEY_CURRENT_USER, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key,
                                   nullptr) == ERROR_SUCCESS;
        return RegOpenKeyExW(HKEY_CURRENT_USER, subKey, 0, KEY_ALL_ACCESS, &m_key) == ERROR_SUCCESS;
    }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// The HKCU Run value "OrvoSync". A test folder has no meaning for the registry and is ignored.
class RunKeyAutoStartEntry : public AutoStartEntry
{
public:
    QString Read() const override
    {
        RegKey key;
        if (!key.Open(kRunKey, false))
            return {};
        DWORD type = 0;
        DWORD size = 0;
        // Two queries: the first sizes the buffer, so a long path is read whole.
        if (RegQueryValueExW(key.get(), kValueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ) || size == 0)
            return {};
        // The size is in bytes, and registry strings may lack their terminator, so one extra
        // zeroed element stops fromWCharArray inside the buffer: 20 bytes give 11 elements, of
        // which at most 10 are filled.
        std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
        if (RegQueryValueExW(key.get(), kValueName, nullptr, &type, reinterpret_cast<BYTE *>(buffer.data()),
                             &size) != ERROR_SUCCESS)
            return {};
        return QString::fromWCharArray(buffer.data());
    }

    bool Write(const QString &command) override
    {
        RegKey key;
        if (!key.Open(kRunKey, true))
            return false;
        const std::wstring text = command.toStdWString();
        // REG_SZ data counts its terminating null, and the count is in bytes: a 10-character
        // command is stored as 22.
        const DWORD bytes = DWORD((text.size() + 1) * sizeof(wchar_t));
        return RegSetValueExW(key.get(), kValueName, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                              bytes) == ERROR_SUCCESS;
    }

    bool Remove() override
    {
        RegKey key;
        if (!key.Open(kRunKey, false))
            return false;
        // The result is not looked at, so removing an entry that does not exist also returns true.
        RegDeleteValueW(key.get(), kValueName);
        return true;
    }
};

} // namespace

std::unique_ptr<AutoStartEntry> CreateAutoStartEntry(const QString &)
{
    return std::make_unique<RunKeyAutoStartEntry>();
}
