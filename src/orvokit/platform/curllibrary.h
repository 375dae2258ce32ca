#pragma once

#include <curl/curl.h>

// libcurl's entry points the HTTP client uses, taken from the library when a request needs it rather than
// linked: the library brings its whole dependency tree (Kerberos, LDAP, ssh, rtmp, gnutls, nghttp2, psl,
// idn2 …) with it. The program starts and draws its first window without any of it, and between its
// bursts of requests (a sign-in chain, a poll, an editor's reads; minutes apart) it does not keep it.
struct CurlApi
{
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_global_cleanup) global_cleanup = nullptr;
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
// The library is let go this long after its last user released it, when the process has an event loop to
// time it (without one it stays). A request after that loads it again (a few milliseconds; OpenSSL, which
// keeps itself loaded, is not set up again).
constexpr int kIdleReleaseMs = 2000;

// The library, loaded and initialised when needed, for one user (any thread) until its Release. Null when
// it cannot be loaded or lacks an entry point: the request then fails.
const CurlApi *Acquire();
// Starts loading and initialising the library on a thread of its own, for a request the caller makes after
// other work; that request's Acquire then finds it loaded or waits for the load. Nothing is acquired: the
// library goes after a later user's Release as it would have. Called on the thread that ends the process,
// as FinishLoadAhead is.
void LoadAhead();
// Waits until a load started ahead has ended. Called before the process ends (a second copy ends within
// milliseconds): OpenSSL's exit handler must not run while the load is still setting it up.
void FinishLoadAhead();
void Release();
// Whether the library is loaded in this process (by Acquire or by anything that links it).
bool IsLoaded();
} // namespace CurlLibrary

// The platform's part: the library's handle and its symbols.
namespace CurlLibraryPlatform {
void *Open();
void Close(void *library);
bool IsOpen();
void *Symbol(void *library, const char *name);
} // namespace CurlLibraryPlatform
