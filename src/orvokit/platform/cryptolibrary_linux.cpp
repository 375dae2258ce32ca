#include "orvokit/platform/cryptolibrary.h"

#include <dlfcn.h>

void *CryptoLibraryPlatform::Open()
{
    return dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
}

void *CryptoLibraryPlatform::Symbol(void *library, const char *name)
{
    return dlsym(library, name);
}
