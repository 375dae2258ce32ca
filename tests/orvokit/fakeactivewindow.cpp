/*
 * Puts a real window on the X server and names it in the root window's _NET_ACTIVE_WINDOW
 * property, where code under test can look it up. Create opens a display connection that the
 * object owns until its destructor closes it. Property changes end in XSync, so other connections
 * can see them once the call returns.
 */
#include "fakeactivewindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

struct FakeActiveWindow::Private
{
    Display *dpy = nullptr;
    Window window = None;

    void SetActive(Window active)
    {
        // Xlib reads format 32 data as an array of long, even where long has 64 bits, so a 32-bit
        // variable would be too small here.
        unsigned long value = active;
        XChangeProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False), XA_WINDOW,
                        32, PropModeReplace, reinterpret_cast<unsigned char *>(&value), 1);
        XSync(dpy, False);
    }
};

std::unique_ptr<FakeActiveWindow> FakeActiveWindow::Create(const QRect &geometry)
{
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return nullptr;
    auto d = std::make_unique<Private>();
    d->dpy = dpy;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True; // placed exactly where asked, with no manager around
    d->window = XCreateWindow(dpy, DefaultRootWindow(dpy), geometry.x(), geometry.y(),
                              unsigned(geometry.width()), unsigned(geometry.height()), 0, CopyFromParent,
                              InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(dpy, d->window);
    d->SetActive(d->window);
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<FakeActiveWindow>(new FakeActiveWindow(std::move(d)));
}

FakeActiveWindow::FakeActiveWindow(std::unique_ptr<Private> p)
    : d(std::move(p))
{
}

FakeActiveWindow::~FakeActiveWindow()
{
    // Order matters: the root property lets go of the window before it is destroyed, and the
    // connection closes last because both steps use it.
    d->SetActive(None);
    XDestroyWindow(d->dpy, d->window);
    XCloseDisplay(d->dpy);
}

void FakeActiveWindow::SetPid(unsigned long pid)
{
    XChangeProperty(d->dpy, d->window, XInternAtom(d->dpy, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char *>(&pid), 1);
    XSync(d->dpy, False);
}

void FakeActiveWindow::SetDesktopType()
{
    Atom desktop = XInternAtom(d->dpy, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
    XChangeProperty(d->dpy, d->window, XInternAtom(d->dpy, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char *>(&desktop), 1);
    XSync(d->dpy, False);
}
