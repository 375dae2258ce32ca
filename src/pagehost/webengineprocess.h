#pragma once

#include <QByteArray>

// Prepares the web engine before the QApplication exists: `--no-sandbox` in QTWEBENGINE_CHROMIUM_FLAGS when
// the program runs as root, because Chromium's sandbox refuses to start for root and the page would stay
// blank. Ordinary users keep the sandbox.
void PrepareWebEngineProcess();

// The Chromium flags to use: `current` as it is for an ordinary user; for root with `--no-sandbox` added
// once.
QByteArray ChromiumFlagsFor(const QByteArray &current, bool root);
