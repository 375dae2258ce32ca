/*
 * Wraps a module loaded from the program folder as an idle-time source: the constructor loads it
 * and resolves its export once, and later queries go through the stored pointer, which stays null
 * if either step fails.
 */
#include "orvokit/platform/idletime.h"

#include "orvokit/platform/idletime_p.h"

#include <QDir>
#include <QLibrary>

namespace {

using GetEventTimeFn = quint32 (*)();

class OrvowatchIdleTime final : public IdleTimeSource
{
public:
    explicit OrvowatchIdleTime(const QString &programDir)
        : m_library(QDir(programDir).filePath(IdleModuleFileName()))
    {
        // Only the module in the program folder is taken, never one found on the library path.
        if (m_library.load())
            m_getEventTime = reinterpret_cast<GetEventTimeFn>(m_library.resolve("GetEventTime"));
    }

    ~OrvowatchIdleTime() override
    {
        // QLibrary does not unload on destruction, so it is done here; the resolved pointer is
        // dead from then on.
        if (m_library.isLoaded())
            m_library.unload();
    }

    bool IsLoaded() const override { return m_getEventTime != nullptr; }
    quint32 TickCount() const override { return OrvoTickCount(); }
    quint32 LastInputTick() const override { return m_getEventTime ? m_getEventTime() : 0; }

private:
    QLibrary m_library;
    GetEventTimeFn m_getEventTime = nullptr;
};

} // namespace

std::unique_ptr<IdleTimeSource> LoadIdleTimeSource(const QString &programDir)
{
    return std::make_unique<OrvowatchIdleTime>(programDir);
}
