#pragma once

#include <QRect>

#include <memory>

// Plays the window manager on the test's X display: a window of its own, made the active one on the root
// window. Kept apart from the test so the X headers' macros never meet Qt's generated code.
class FakeActiveWindow
{
public:
    // Null when there is no X display.
    static std::unique_ptr<FakeActiveWindow> Create(const QRect &geometry);
    ~FakeActiveWindow();

    void SetPid(unsigned long pid);
    void SetDesktopType();

private:
    struct Private;
    explicit FakeActiveWindow(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};
