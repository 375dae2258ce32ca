/*
 * Asks the X server which window is active and whether it covers the given monitor.
 * ForegroundCoversMonitor swaps in an error handler that swallows errors and runs Check, which
 * leaves at the first condition that fails: no active window, not viewable, owned by this process,
 * or a desktop. Only after those does it compare geometry. The connection is kept between calls,
 * but window state is queried afresh.
 */
#include "orvokit/platform/fullscreenwindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

namespace {

// Windows can vanish between the queries; their BadWindow errors must not end the program.
int IgnoreXError(Display *, XErrorEvent *)
{
    return 0;
}

// The EWMH view: the root window's _NET_ACTIVE_WINDOW, its _NET_WM_PID and _NET_WM_WINDOW_TYPE, and its
// geometry in root coordinates.
class X11FullScreenProbe final : public FullScreenProbe
{
public:
    ~X11FullScreenProbe() override
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    bool ForegroundCoversMonitor(const QRect &monitor) const override
    {
        // Opened on first use. A failed attempt leaves the pointer null, so the next call tries
        // again.
        if (!m_display)
            m_display = XOpenDisplay(nullptr);
        if (!m_display || monitor.isEmpty())
            return false;
        // Xlib has one error handler for the whole process, so the previous one is put back after
        // the check.
        XErrorHandler previous = XSetErrorHandler(IgnoreXError);
        const bool covers = Check(monitor);
        // X errors arrive asynchronously. Waiting for the server here brings those caused by Check
        // to IgnoreXError; otherwise they could reach the restored handler, and Xlib's default one
        // ends the process.
        XSync(m_display, False);
        XSetErrorHandler(previous);
        return covers;
    }

private:
    bool Check(const QRect &monitor) const
    {
        Display *dpy = m_display;
        const Window root = DefaultRootWindow(dpy);
        const Window active = static_cast<Window>(Property(root, "_NET_ACTIVE_WINDOW", XA_WINDOW));
        if (active == None)
            return false;

        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(dpy, active, &attributes) || attributes.map_state != IsViewable)
            return false;

        // A window that does not publish its pid gives 0 and is treated as another program's.
        const unsigned long pid = Property(active, "_NET_WM_PID", XA_CARDINAL);
        if (pid != 0 && pid == static_cast<unsigned long>(getpid()))
            return false;
        if (IsDesktop(active))
            return false;

        // The attributes hold a position relative to the parent, which may be a window manager's
        // frame, so the window's origin is translated to root coordinates instead.
        int x = 0;
        int y = 0;
        Window child = None;
        if (!XTranslateCoordinates(dpy, active, root, 0, 0, &x, &y, &child))
            return false;
        const QRect client(x, y, attributes.width, attributes.height);
        // A larger window counts too. For a 1920x1080 monitor at 0,0, a client of that size at 0,0
        // passes, but one at 0,30 with height 1050 does not.
        return client.contains(monitor);
    }

    // The first item of a 32-bit property, 0 when missing.
    unsigned long Property(Window window, const char *name, Atom type) const
    {
        // With True, a name that nobody has interned gives None instead of a new atom, and then no
        // window can have the property.
        const Atom atom = XInternAtom(m_display, name, True);
        if (atom == None)
            return 0;
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        unsigned long value = 0;
        // Xlib returns format-32 items as unsigned longs, which take 8 bytes each on 64-bit Linux,
        // so the data is read through that type and not as 32-bit integers.
        if (XGetWindowProperty(m_display, window, atom, 0, 1, False, type, &actualType, &format, &count,
                               &after, &data) == Success &&
            data && count > 0 && format == 32)
            value = *reinterpret_cast<unsigned long *>(data);
        if (data)
            XFree(data);
        return value;
    }

    bool IsDesktop(Window window) const
    {
        const Atom typeAtom = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE", True);
        const Atom desktop = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE_DESKTOP", True);
        if (typeAtom == None || desktop == None)
            return false;
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        bool found = false;
        // A window may list several types; the first 16 are searched, and the desktop type counts
        // at any position.
        if (XGetWindowProperty(m_display, window, typeAtom, 0, 16, False, XA_ATOM, &actualType, &format,
                               &count, &after, &data) == Success &&
            data && format == 32) {
            const Atom *atoms = reinterpret_cast<const Atom *>(data);
            for (unsigned long i = 0; i < count && !found; ++i)
                found = atoms[i] == desktop;
        }
        if (data)
            XFree(data);
        return found;
    }

    mutable Display *m_display = nullptr;
};

} // namespace

std::unique_ptr<FullScreenProbe> CreateFullScreenProbe()
{
    return std::make_unique<X11FullScreenProbe>();
}
