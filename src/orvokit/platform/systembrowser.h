#pragma once

#include <QString>

// Starts the user's default web browser on `url` (an http(s) or file address), without waiting for it.
// False when no browser is installed or it could not be started.
bool OpenSystemBrowser(const QString &url);
