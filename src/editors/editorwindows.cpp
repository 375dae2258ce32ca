#include "editors/editorwindows.h"

#include "editors/datetexts.h"
#include "editors/editordeps.h"
#include "editors/setappointmentdlg.h"
#include "editors/setappointmentdlg2.h"
#include "editors/settododlg.h"
#include "orvokit/widgets/controlext.h"
#include "orvolink/helpdlg.h"
#include "service/datebox.h"
#include "service/servicesession.h"
#include "service/windowopener.h"
#include "skin/orvobutton.h"

#include <QUrl>

namespace {

const QString kCancelText = QStringLiteral("취소");

// The suppressible layout has OK alone; a question there also needs the way out, so 취소 goes beside OK
// the way the question layout places the two.
void AddCancelButton(CHelpDlg &dialog)
{
    dialog.Build();
    auto *ok = dialog.findChild<COrvoButton *>(QStringLiteral("helpOk"));
    if (!ok)
        return;
    auto *cancel = new COrvoButton(kCancelText, &dialog);
    cancel->setObjectName(QStringLiteral("helpCancel"));
    CControlExt::SetDlgCtrlID(cancel, CHelpDlg::IDCANCEL);
    cancel->SetDrawNormal();
    const QRect at = ok->geometry();
    const int gap = 6;
    const int left = (dialog.width() - 2 * at.width() - gap) / 2;
    ok->move(left, at.y());
    cancel->setGeometry(left + at.width() + gap, at.y(), at.width(), at.height());
    QObject::connect(cancel, &QAbstractButton::clicked, &dialog,
                     [&dialog] { dialog.EndDialog(CHelpDlg::IDCANCEL); });
}

} // namespace

EditorWindows::EditorWindows(const EditorWindowsDeps &deps)
    : m_deps(deps)
{
}

EditorDeps EditorWindows::MakeDeps()
{
    // The deps outlive this call: the lambdas hold the opener's and the session's addresses.
    WindowOpener *opener = &m_deps.opener;
    ServiceSession *session = &m_deps.session;
    EditorDeps deps{*session, m_deps.settings, {}, {}, {}, {}, m_deps.now};
    deps.message = [opener](QWidget *owner, const QString &caption, const QString &text, int mode,
                            int *notShowAgain) {
        if (mode != EditorDeps::kSuppressibleNotice && mode != EditorDeps::kSuppressibleQuestion)
            return opener->Message(owner, caption, text, mode);
        // The opener's message has no "다시 보지 않기"; the same dialog in that mode answers it.
        CHelpDlg dialog(owner);
        dialog.setWindowModality(Qt::WindowModal); // as the editors: an alarm pop-up stays usable
        dialog.SetMode(1, 0);
        dialog.m_strTitle = caption;
        dialog.m_strMessage = text;
        if (mode == EditorDeps::kSuppressibleQuestion)
            AddCancelButton(dialog);
        const bool ok = dialog.DoModal() == CHelpDlg::IDOK;
        if (notShowAgain)
            *notShowAgain = dialog.m_nNotShowAgain;
        return ok;
    };
    deps.openServicePage = [session](const QString &path) {
        session->NavigateLoggedIn(session->Url(HostRole::CalendarHost, path));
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

    return deps;
}

bool EditorWindows::OpenEventEditor(QWidget *owner, const QString &date, const QString &id,
                                    const QString &start, const QString &end)
{
    CSetAppointmentDlg dialog(MakeDeps(), owner);
    dialog.m_presetDate = date;
    dialog.m_eventId = id;
    if (!start.isEmpty() && !end.isEmpty()) {
        dialog.m_occurrenceStart = start;
        dialog.m_occurrenceEnd = end;
    }
    ++m_openEditors;
    int result = dialog.DoModal();
    // Hiding itself for the anniversary editor ends the event editor's modal loop; shown again when that
    // editor hands back, it runs again.
    while (dialog.isVisible())
        result = dialog.exec();
    --m_openEditors;
    return result == CSetAppointmentDlg::kEndOk;
}

int EditorWindows::SwitchToAnniversary(QWidget *owner, const QString &startDate, QString &title)
{
    const auto day = DateBox::Read(startDate);
    CSetAppointmentDlg2 dialog(m_deps.session, m_deps.opener, owner);
    dialog.SetInput({}, {}, day ? day->toString(QStringLiteral("yyyyMMdd")) : QString());
    dialog.SetOpenedFromEventEditor(true);
    dialog.SetTitleText(title);
    ++m_openEditors;
    const int result = dialog.DoModal();
    --m_openEditors;
    if (result == CSetAppointmentDlg2::IDSWITCH)
        title = dialog.TitleText();
    return result;
}

int EditorWindows::SwitchToEvent(QWidget *owner, const QString &title, const QString &startDate,
                                 QString &titleBack)
{
    CSetAppointmentDlg dialog(MakeDeps(), owner);
    const auto day = DateBox::Read(startDate);
    if (day)
        dialog.m_presetDate = day->toString(QStringLiteral("yyyyMMdd"));
    dialog.m_fromAnniversary = true;
    // Built first, so the title lands in the title box whatever Build fills in for a new event.
    dialog.Build();
    dialog.SetTitleText(title);
    ++m_openEditors;
    const int result = dialog.DoModal();
    --m_openEditors;
    if (result == CSetAppointmentDlg::kEndToAnniversary)
        titleBack = dialog.m_handBackTitle;
    return result;
}

bool EditorWindows::OpenAnniversaryEditor(QWidget *owner, const QString &date, const QString &id)
{
    CSetAppointmentDlg2 dialog(m_deps.session, m_deps.opener, owner);
    dialog.SetInput({}, id, date);
    if (m_deps.now)
        dialog.SetToday(m_deps.now().date());
    dialog.SetEventEditorOpener(
        [this](QWidget *owner, const QString &title, const QString &startDate, QString &titleBack) {
            return SwitchToEvent(owner, title, startDate, titleBack);
        });
    ++m_openEditors;
    const int result = dialog.DoModal();
    --m_openEditors;
    return result == CSetAppointmentDlg2::IDOK;
}

bool EditorWindows::OpenTodoEditor(QWidget *owner, const QString &id, bool sub, const QString &parentId)
{
    CSetTodoDlg dialog(m_deps.session, m_deps.opener, owner);
    dialog.SetInput(id, sub, parentId);
    ++m_openEditors;
    const int result = dialog.DoModal();
    --m_openEditors;
    return result == CSetTodoDlg::IDOK;
}
