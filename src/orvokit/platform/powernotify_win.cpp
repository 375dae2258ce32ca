/*
 * Turns Windows power broadcasts into PowerBroadcast signals through an application-wide native
 * event filter. Registering stores the window and installs the filter, which then sees each native
 * message on the thread and picks out the power ones. Unregistering undoes both and also runs from
 * the destructor, so Qt keeps no pointer to a dead filter.
 */
#include "orvokit/platform/powernotify.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

namespace {

// WM_POWERBROADCAST reaches every top-level window; the filter takes the ones addressed to the window
// that registered.
class WinPowerNotify final : public CPowerNotify, public QAbstractNativeEventFilter
{
public:
    bool RegisterNotification(quintptr window) override
    {
        m_window = reinterpret_cast<HWND>(window);
        // A repeated call only switches the window; the filter goes in once.
        if (!m_installed) {
            QCoreApplication::instance()->installNativeEventFilter(this);
            m_installed = true;
        }
        return true;
    }

    void UnregisterNotification() override
    {
        // The application object may already be gone when the destructor gets here.
        if (m_installed && QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
        m_installed = false;
        m_window = nullptr;
    }

    ~WinPowerNotify() override { UnregisterNotification(); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        // With a zero window handle, power messages to any window pass this test.
        if (msg->message != WM_POWERBROADCAST || (m_window && msg->hwnd != m_window))
            return false;
        switch (msg->wParam) {
        case PBT_APMSUSPEND:
            Q_EMIT PowerBroadcast(PowerEvent::Suspend);
            break;
        case PBT_APMRESUMESUSPEND:
            Q_EMIT PowerBroadcast(PowerEvent::ResumeSuspend);
            break;
        case PBT_APMRESUMECRITICAL:
            Q_EMIT PowerBroadcast(PowerEvent::ResumeCritical);
            break;
        // Other power events give no signal but are still answered below.
        default:
            break;
        }
        // Every power event answers TRUE.
        if (result)
            *result = TRUE;
        return true;
    }

private:
    HWND m_window = nullptr;
    bool m_installed = false;
};

} // namespace

std::unique_ptr<CPowerNotify> CreatePowerNotify()
{
    return std::make_unique<WinPowerNotify>();
}
