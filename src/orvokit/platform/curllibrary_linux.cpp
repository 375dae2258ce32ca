/*
 * Carries the platform calls out through the dynamic loader, finding libcurl by its soname.
 */
#include "orvokit/platform/curllibrary.h"

#include <dlfcn.h>

void *CurlLibraryPlatform::Open()
{
    return dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
}

void CurlLibraryPlatform::Close(void *library)
{
    dlclose(library);
}

bool CurlLibraryPlatform::IsOpen()
{
    // Even with RTLD_NOLOAD a successful dlopen adds a reference, which must be dropped again.
    void *library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (library)
        dlclose(library);
    return library != nullptr;
}

void *CurlLibraryPlatform::Symbol(void *library, const char *name)
{
    return dlsym(library, name);
}
