#include "orvokit/platform/privatefile.h"

namespace PrivateFile {

// The settings are a registry key under the user's own hive, which other users cannot read.
void Protect(const QString &, bool, bool) {}

} // namespace PrivateFile
