#pragma once

// The program's pictures live in this library's resources at ":/res/bitmap/<id>.png",
// ":/res/icon/<id>.png" and ":/res/cursor/<id>.png".
namespace ProgramArt {
// True when the resources are linked in (a quick check for tools and tests).
bool Available();
} // namespace ProgramArt
