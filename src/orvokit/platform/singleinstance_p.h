#pragma once

#include "orvokit/platform/singleinstance.h"

// What differs between platforms: where the claim lives and how it is held.
struct SingleInstance::Platform
{
    virtual ~Platform() = default;
    // Takes the user's claim; false when another copy holds it.
    virtual bool Claim() = 0;
    // False when the claim's folder was refused (not the user's own, not private): the program then runs
    // without a claim and opens no socket there.
    virtual bool CanListen() const { return true; }
};

namespace SingleInstancePlatform {
std::unique_ptr<SingleInstance::Platform> Create(const QString &name, const QString &dir);
// The user's own folder for the claim and the socket.
QString DefaultDir();
// The per-user name of the claim.
QString DefaultName();
} // namespace SingleInstancePlatform
