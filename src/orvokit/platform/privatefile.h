#pragma once

#include <QString>

namespace PrivateFile {

// Makes the file `path` readable and writable by its owner only (0600); with `create` an empty one is made
// so when missing, so that a later atomic rewrite (which keeps the permissions of the file it replaces)
// never leaves it readable by others. With `privateFolder` the folder holding it is made 0700 too (created
// along with the file). Nothing is done to a file or folder that is a link or not the user's own.
// Registry keys and other platforms' stores that are no file are left as they are.
void Protect(const QString &path, bool privateFolder, bool create);

} // namespace PrivateFile
