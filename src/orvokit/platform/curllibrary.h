#pragma once

#include <curl/curl.h>

// libcurl's entry points the HTTP client uses, taken from the library when the first request needs it
// rather than linked: the library brings its whole dependency tree (Kerberos, LDAP, ssh, rtmp, gnutls,
// nghttp2, psl, idn2 …) with it, and the program starts and draws its first window without any of it.
struct CurlApi
{
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_reset) easy_reset = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

namespace CurlLibrary {
// The library, loaded and initialised on the first call (once per process, from any thread; it stays
// loaded). Null when it cannot be loaded or lacks an entry point: every request then fails.
const CurlApi *Api();
// Whether the library has been loaded by this process (by Api or by anything that links it).
bool IsLoaded();
} // namespace CurlLibrary

// The platform's part: the library's handle and its symbols.
namespace CurlLibraryPlatform {
void *Open();
bool IsOpen();
void *Symbol(void *library, const char *name);
} // namespace CurlLibraryPlatform
