#pragma once

#include <QByteArray>

// Prepares the web engine before the QApplication exists: the engine's set-up listing off, and `--no-sandbox
// --no-zygote` in QTWEBENGINE_CHROMIUM_FLAGS when the program runs as root, because Chromium's sandbox
// refuses to start for root and the page would stay blank. Ordinary users keep the sandbox and its zygotes.
void PrepareWebEngineProcess();

// The Chromium flags to use: `current` as it is for an ordinary user; for root with `--no-sandbox` and
// `--no-zygote` added once each.
QByteArray ChromiumFlagsFor(const QByteArray &current, bool root);
