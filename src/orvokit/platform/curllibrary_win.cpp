#include "orvokit/platform/curllibrary.h"

#include <windows.h>

namespace {
// The name the library's Windows builds give it; it lies beside the program.
constexpr wchar_t kLibrary[] = L"libcurl.dll";
} // namespace

void *CurlLibraryPlatform::Open()
{
    return LoadLibraryW(kLibrary);
}

void CurlLibraryPlatform::Close(void *library)
{
    FreeLibrary(static_cast<HMODULE>(library));
}

bool CurlLibraryPlatform::IsOpen()
{
    return GetModuleHandleW(kLibrary) != nullptr;
}

void *CurlLibraryPlatform::Symbol(void *library, const char *name)
{
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
}
