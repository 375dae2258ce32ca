#pragma once

#include "orvokit/platform/autostart.h"
#include "orvokit/webbrowser.h"

// Stand-ins for the desktop, so a test never edits the user's start-up entries or opens a browser.

// An auto-start entry that is never there and takes every change.
class NoAutoStart : public AutoStartEntry
{
public:
    QString Read() const override { return {}; }
    bool Write(const QString &) override { return true; }
    bool Remove() override { return true; }
};

// A browser that opens nothing and reports every launch as done.
class NoBrowser : public CWebBrowser
{
public:
    bool LaunchBrowser(const QString &) override { return true; }
    bool LaunchBrowserPost(const QString &, const QByteArray &) override { return true; }
};
