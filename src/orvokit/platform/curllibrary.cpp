#include "orvokit/platform/curllibrary.h"

#include <QCoreApplication>
#include <QTimer>

#include <future>
#include <mutex>

namespace {

template<typename F> bool Resolve(void *library, const char *name, F &fn)
{
    fn = reinterpret_cast<F>(CurlLibraryPlatform::Symbol(library, name));
    return fn != nullptr;
}

bool ResolveAll(void *library, CurlApi &api)
{
    return Resolve(library, "curl_global_init", api.global_init) &&
           Resolve(library, "curl_global_cleanup", api.global_cleanup) &&
           Resolve(library, "curl_easy_init", api.easy_init) &&
           Resolve(library, "curl_easy_setopt", api.easy_setopt) &&
           Resolve(library, "curl_easy_perform", api.easy_perform) &&
           Resolve(library, "curl_easy_getinfo", api.easy_getinfo) &&
           Resolve(library, "curl_easy_reset", api.easy_reset) &&
           Resolve(library, "curl_easy_cleanup", api.easy_cleanup) &&
           Resolve(library, "curl_easy_strerror", api.easy_strerror) &&
           Resolve(library, "curl_slist_append", api.slist_append) &&
           Resolve(library, "curl_slist_free_all", api.slist_free_all);
}

// The process's one copy of the library, as libcurl's own global state is one per process.
struct Loaded
{
    std::mutex mutex;
    void *library = nullptr;
    CurlApi api;
    int users = 0;
    quint64 lastUse = 0; // counts acquisitions: a release timer armed before a later one does nothing
    // The load started ahead of the first request; last, so that it is waited for before the rest goes.
    std::future<void> ahead;
};

Loaded &State()
{
    static Loaded state;
    return state;
}

void ReleaseIfUnused(quint64 use)
{
    Loaded &s = State();
    const std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.library || s.users > 0 || s.lastUse != use)
        return;
    s.api.global_cleanup();
    CurlLibraryPlatform::Close(s.library);
    s.library = nullptr;
    s.api = {};
}

// Loads and initialises the library unless it is; the state's mutex is held.
bool LoadLocked(Loaded &s)
{
    if (s.library)
        return true;
    void *library = CurlLibraryPlatform::Open();
    if (!library)
        return false;
    CurlApi api;
    if (!ResolveAll(library, api) || api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        CurlLibraryPlatform::Close(library);
        return false;
    }
    s.library = library;
    s.api = api;
    return true;
}

} // namespace

void CurlLibrary::LoadAhead()
{
    Loaded &s = State();
    const std::lock_guard<std::mutex> lock(s.mutex);
    if (s.library ||
        (s.ahead.valid() && s.ahead.wait_for(std::chrono::seconds(0)) != std::future_status::ready))
        return;
    s.ahead = std::async(std::launch::async, [] {
        Loaded &state = State();
        const std::lock_guard<std::mutex> loading(state.mutex);
        LoadLocked(state);
    });
}

void CurlLibrary::FinishLoadAhead()
{
    // Only this thread starts loads ahead and replaces the future, so it is read here without the mutex,
    // which the load holds while it runs.
    Loaded &s = State();
    if (s.ahead.valid())
        s.ahead.wait();
}

const CurlApi *CurlLibrary::Acquire()
{
    Loaded &s = State();
    // A load started ahead holds the mutex while it runs; taking it here waits for that load.
    const std::lock_guard<std::mutex> lock(s.mutex);
    if (!LoadLocked(s))
        return nullptr;
    ++s.users;
    ++s.lastUse;
    return &s.api;
}

void CurlLibrary::Release()
{
    Loaded &s = State();
    quint64 use = 0;
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        if (s.users == 0 || --s.users > 0)
            return;
        use = s.lastUse;
    }
    if (QCoreApplication *app = QCoreApplication::instance())
        QTimer::singleShot(kIdleReleaseMs, app, [use] { ReleaseIfUnused(use); });
}

bool CurlLibrary::IsLoaded()
{
    return CurlLibraryPlatform::IsOpen();
}
