#include "editors/editorwindows.h"

#include "editors/datetexts.h"
#include "editors/editordeps.h"
#include "editors/setappointmentdlg.h"
#include "orvolink/helpdlg.h"
#include "service/servicesession.h"
#include "service/windowopener.h"

#include <QUrl>

EditorWindows::EditorWindows(const EditorWindowsDeps &deps)
    : m_deps(deps)
{
}

bool EditorWindows::OpenEventEditor(QWidget *owner, const QString &date, const QString &id,
                                    const QString &start, const QString &end)
{
    WindowOpener &opener = m_deps.opener;
    ServiceSession &session = m_deps.session;
    EditorDeps deps{session, m_deps.settings, {}, {}, {}, {}, m_deps.now};
    deps.message = [&opener](QWidget *owner, const QString &caption, const QString &text, int mode,
                             int *notShowAgain) {
        if (mode != EditorDeps::kSuppressibleNotice)
            return opener.Message(owner, caption, text, mode);
        // The opener's message has no "다시 보지 않기"; the same dialog in that mode answers it.
        CHelpDlg dialog(owner);
        dialog.SetMode(1, 0);
        dialog.m_strTitle = caption;
        dialog.m_strMessage = text;
        const bool ok = dialog.DoModal() == CHelpDlg::IDOK;
        if (notShowAgain)
            *notShowAgain = dialog.m_nNotShowAgain;
        return ok;
    };
    deps.openServicePage = [&session](const QString &path) {
        session.NavigateLoggedIn(session.Url(HostRole::CalendarHost, path));
    };
    auto openLink = m_deps.openLink;
    deps.openLink = [openLink](const QString &url) {
        // Only web addresses: a link stored with an event must not start other programs.
        const QUrl address = QUrl::fromUserInput(url);
        if (openLink &&
            (address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https")))
            openLink(address.toString());
    };
    deps.switchToAnniversary = [this](QWidget *owner, const QString &startDate, QString &title) {
        return SwitchToAnniversary(owner, startDate, title);
    };

    CSetAppointmentDlg dialog(deps, owner);
    dialog.m_presetDate = date;
    dialog.m_eventId = id;
    if (!start.isEmpty() && !end.isEmpty()) {
        dialog.m_occurrenceStart = start;
        dialog.m_occurrenceEnd = end;
    }
    ++m_openEditors;
    const int result = dialog.DoModal();
    --m_openEditors;
    return result == CSetAppointmentDlg::kEndOk;
}

int EditorWindows::SwitchToAnniversary(QWidget *owner, const QString &startDate, QString &)
{
    // Until the anniversary editor is reached from here, the opener answers as it does for it today, and
    // the event editor comes back with its title.
    const auto day = DateTexts::ReadValidDate(startDate);
    m_deps.opener.OpenAnniversaryEditor(owner, day ? day->toString(QStringLiteral("yyyyMMdd")) : QString(),
                                        QString());
    return CSetAppointmentDlg::kEndToAnniversary;
}
