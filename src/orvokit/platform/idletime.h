#pragma once

#include <QString>

#include <memory>

// The idle-time source: the Orvowatch module, loaded by name from the program folder, whose export
// GetEventTime answers the tick of the user's last keyboard or mouse input (0 when it does not know).
// Ticks are milliseconds on the scale of TickCount(), wrapping at 2^32 like the Windows tick count, so
// `TickCount() - LastInputTick()` is the idle time even across a wrap.
class IdleTimeSource
{
public:
    virtual ~IdleTimeSource() = default;
    virtual bool IsLoaded() const = 0;
    virtual quint32 TickCount() const = 0;
    // 0 when not loaded or when the module does not know.
    virtual quint32 LastInputTick() const = 0;
};

// Loads the module from `programDir` ("Orvowatch.dll" on Windows, "Orvowatch.so" elsewhere). A missing
// module or export gives a source that is not loaded and answers 0.
std::unique_ptr<IdleTimeSource> LoadIdleTimeSource(const QString &programDir);

// Milliseconds since an arbitrary fixed point (boot), low 32 bits; the scale GetEventTime answers on.
quint32 OrvoTickCount();
