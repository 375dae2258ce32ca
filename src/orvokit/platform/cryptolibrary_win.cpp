#include "orvokit/platform/cryptolibrary.h"

#include <windows.h>

void *CryptoLibraryPlatform::Open()
{
    // The name OpenSSL 3's 64-bit Windows builds give it; it lies beside the program.
    return LoadLibraryW(L"libcrypto-3-x64.dll");
}

void *CryptoLibraryPlatform::Symbol(void *library, const char *name)
{
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
}
