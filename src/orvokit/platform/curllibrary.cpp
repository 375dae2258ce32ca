#include "orvokit/platform/curllibrary.h"

namespace {

template<typename F> bool Resolve(void *library, const char *name, F &fn)
{
    fn = reinterpret_cast<F>(CurlLibraryPlatform::Symbol(library, name));
    return fn != nullptr;
}

CurlApi Load()
{
    CurlApi api;
    void *library = CurlLibraryPlatform::Open();
    if (!library)
        return {};
    if (!Resolve(library, "curl_global_init", api.global_init) ||
        !Resolve(library, "curl_easy_init", api.easy_init) ||
        !Resolve(library, "curl_easy_setopt", api.easy_setopt) ||
        !Resolve(library, "curl_easy_perform", api.easy_perform) ||
        !Resolve(library, "curl_easy_getinfo", api.easy_getinfo) ||
        !Resolve(library, "curl_easy_reset", api.easy_reset) ||
        !Resolve(library, "curl_easy_cleanup", api.easy_cleanup) ||
        !Resolve(library, "curl_easy_strerror", api.easy_strerror) ||
        !Resolve(library, "curl_slist_append", api.slist_append) ||
        !Resolve(library, "curl_slist_free_all", api.slist_free_all))
        return {};
    if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return {};
    return api;
}

} // namespace

const CurlApi *CurlLibrary::Api()
{
    // A function-local static: loaded once, thread-safe, and never unloaded (libcurl and the TLS library
    // under it keep process-wide state).
    static const CurlApi api = Load();
    return api.easy_init ? &api : nullptr;
}

bool CurlLibrary::IsLoaded()
{
    return CurlLibraryPlatform::IsOpen();
}
