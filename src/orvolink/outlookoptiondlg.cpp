/*
 * Shows the synchronisation settings as a page of controls and translates them back on request.
 * The constructor builds the page at once: Build reads the settings, brings them into the range
 * the controls can show, and has LoadCalendars fetch the calendars when a session is signed in.
 * Edits live in the controls alone until PutEnv runs. PutEnv leaves stored values alone where the
 * page could not show them, namely the calendar choice when the list is empty and the timing codes
 * whose entry was not changed.
 */
#include "orvolink/outlookoptiondlg.h"

#include "orvokit/widgets/controlext.h"
#include "orvokit/widgets/koreanfonts.h"
#include "outlooksync/syncoptions.h"
#include "service/calendarrequests.h"
#include "service/servicesession.h"
#include "service/settingsstore.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

const QColor kCaption(0x55, 0x55, 0x55);

// Returns the pointer with its own type, so a control can be created, named and assigned in one
// expression.
template<typename W> W *Named(W *w, int id, const char *name)
{
    w->setObjectName(QLatin1String(name));
    CControlExt::SetDlgCtrlID(w, id);
    w->setFont(KoreanFonts::Make(KoreanFonts::Dotum(), 12));
    return w;
}

} // namespace

// Keeps a reference to the settings and the bare session pointer, so both must outlive the page.
// Settings have to be loaded beforehand, as the controls are filled here.
COutlookOptionDlg::COutlookOptionDlg(SettingsStore &settings, ServiceSession *session, QWidget *parent)
    : COrvoDlg(kTemplateId, parent)
    , m_settings(settings)
    , m_session(session)
{
    setObjectName(u"outlookOptionDlg"_s);
    // Replaces the dialog window flags, so the page is embedded in its parent and does not open as
    // a window of its own.
    setWindowFlags(Qt::Widget);
    setAutoFillBackground(false);
    resize(354, 330);
    Build();
}

// Does not call the base class, so its painting is left out and the page is plain white.
void COutlookOptionDlg::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::white);
}

void COutlookOptionDlg::Build()
{
    auto caption = [this](const QString &text, int y) {
        auto *c = new COrvoStatic(text, this);
        c->SetFont(KoreanFonts::Dotum(), 11, kCaption, 1, 0);
        c->setGeometry(10, y, 330, 14);
    };
    caption(u"싱크할 캘린더 파일 (.ics)"_s, 6);
    m_file = Named(new QLineEdit(this), IDC_FILE, "syncFile");
    m_file->setGeometry(10, 22, 262, 20);
    // With nothing stored the default path is shown, and PutEnv then saves it like a path the user
    // typed.
    const QString file = m_settings.ReadText(SettingIndex::SyncProfile);
    m_file->setText(file.isEmpty() ? SyncOptions::DefaultFile() : file);
    auto *browse = Named(new COrvoButton(u"찾아보기"_s, this), IDC_BROWSE, "syncBrowse");
    browse->SetDrawNormal();
    browse->setGeometry(278, 22, 67, 19);
    connect(browse, &QAbstractButton::clicked, this, &COutlookOptionDlg::Browse);

    caption(u"싱크 방향"_s, 50);
    m_direction = new QButtonGroup(this);
    const QStringList directions = {u"양방향"_s, u"웹 → 데스크톱"_s, u"데스크톱 → 웹"_s};
    const char *names[] = {"syncBothWays", "syncToDesktop", "syncToWeb"};
    // The index does three jobs: it is the group's button id, the stored direction, and the offset
    // from IDC_BOTHWAYS, so the three control ids must stay consecutive and in this order.
    for (int i = 0; i < 3; ++i) {
        auto *r = Named(new QRadioButton(directions[i], this), IDC_BOTHWAYS + i, names[i]);
        r->setGeometry(10 + i * 110, 66, 108, 18);
        m_direction->addButton(r, i);
    }
    // Text that is empty or no number reads as 0, and "7" becomes 2. Without the bounds, button()
    // could return null on the next line.
    const int direction = qBound(0, m_settings.ReadText(SettingIndex::SyncDirection).toInt(), 2);
    m_direction->button(direction)->setChecked(true);

    caption(u"싱크 범위와 항목"_s, 92);
    m_range = Named(new QComboBox(this), IDC_RANGE, "syncRange");
    // The position is what gets stored, so reordering the entries would change the meaning of
    // saved settings. Their number has to agree with kRangeCount, which bounds the index below.
    m_range->addItems(
        {u"전체 기간"_s, u"1개월 전부터"_s, u"3개월 전부터"_s, u"6개월 전부터"_s, u"1년 전부터"_s});
    m_range->setCurrentIndex(
        qBound(0, m_settings.ReadText(SettingIndex::SyncRange).toInt(), SyncOptions::kRangeCount - 1));
    m_range->setGeometry(10, 108, 120, 20);
    m_events = Named(new QCheckBox(u"일정"_s, this), IDC_EVENTS, "syncEvents");
    m_events->setChecked(m_settings.ReadNumber(SettingIndex::IsAppointSync) != 0);
    m_events->setGeometry(150, 109, 70, 18);
    m_todos = Named(new QCheckBox(u"할일"_s, this), IDC_TODOS, "syncTodos");
    m_todos->setChecked(m_settings.ReadNumber(SettingIndex::IsTaskSync) != 0);
    m_todos->setGeometry(225, 109, 70, 18);

    caption(u"싱크할 카테고리 / 새 일정을 받을 카테고리"_s, 136);
    m_calendars = Named(new QListWidget(this), IDC_CALENDARS, "syncCalendars");
    m_calendars->setGeometry(10, 152, 160, 80);
    m_receiving = Named(new QComboBox(this), IDC_RECEIVING, "syncReceiving");
    m_receiving->setGeometry(180, 152, 165, 20);
    // Needs both the list and the receiving box to exist already.
    LoadCalendars();

    caption(u"자동 싱크"_s, 242);
    m_autoSync = Named(new QCheckBox(u"자동으로 싱크하기"_s, this), IDC_AUTOSYNC, "syncAuto");
    m_autoSync->setChecked(m_settings.ReadNumber(SettingIndex::IsAutoSync) != 0);
    m_autoSync->setGeometry(10, 258, 130, 18);
    m_startSyncTime = Named(new QComboBox(this), IDC_STARTSYNCTIME, "syncStartTime");
    // The StartSyncTime codes the main window reads: at sign-in (0, 2) or a minute after it (the others),
    // and at exit too (1, 2, 4); 1 and 4 mean the same and show as one entry.
    const QList<QPair<int, QString>> moments = {{0, u"로그인할 때"_s},
                                                {2, u"로그인할 때와 종료할 때"_s},
                                                {3, u"로그인 1분 후"_s},
                                                {4, u"로그인 1분 후와 종료할 때"_s}};
    // A code without an entry leaves the box on its first one, which Qt selects when an item is
    // added to an empty box. A stored 1 selects the entry for 4, at index 3.
    const int moment = m_settings.ReadNumber(SettingIndex::StartSyncTime);
    for (const auto &[code, label] : moments) {
        m_startSyncTime->addItem(label, code);
        if (code == moment || (moment == 1 && code == 4))
            m_startSyncTime->setCurrentIndex(m_startSyncTime->count() - 1);
    }
    m_startSyncTime->setGeometry(150, 257, 195, 20);
    m_afterSync = Named(new QCheckBox(u"주기적으로 싱크하기"_s, this), IDC_AFTERSYNC, "syncAfter");
    m_afterSync->setChecked(m_settings.ReadNumber(SettingIndex::IsAfterSync) != 0);
    m_afterSync->setGeometry(10, 286, 130, 18);
    m_autoSyncTime = Named(new QComboBox(this), IDC_AUTOSYNCTIME, "syncPeriod");
    m_autoSyncTime->addItems({u"1시간마다"_s, u"2시간마다"_s, u"4시간마다"_s, u"6시간마다"_s});
    const int period = m_settings.ReadNumber(SettingIndex::AutoSyncTime);
    // Values outside 0 to 3 are shown as the last entry: -1 and 600000 both select index 3.
    m_autoSyncTime->setCurrentIndex(period >= 0 && period <= 3 ? period : 3);
    m_autoSyncTime->setGeometry(150, 285, 195, 20);
    // Remembers what is shown after the stored values have been applied, so PutEnv can tell a
    // user's choice from a substitute entry. It must stay below the code that fills both boxes.
    m_shownStartSyncTime = m_startSyncTime->currentIndex();
    m_shownAutoSyncTime = m_autoSyncTime->currentIndex();
    // Greys out a time box while its check box is off. This affects input only: PutEnv still
    // stores a changed entry of a disabled box.
    auto follow = [this] {
        m_startSyncTime->setEnabled(m_autoSync->isChecked());
        m_autoSyncTime->setEnabled(m_afterSync->isChecked());
    };
    connect(m_autoSync, &QCheckBox::toggled, this, follow);
    connect(m_afterSync, &QCheckBox::toggled, this, follow);
    // toggled fires only on a change, so the initial state has to be applied by hand.
    follow();
}

// Fills the check list and the receiving box together. If the session is missing or signed out, or
// the request fails, the list stays empty, which PutEnv takes as a sign to keep the stored choice.
void COutlookOptionDlg::LoadCalendars()
{
    // IsMulSelect 0 means that all calendars take part, and no id list is needed then. The mode
    // also decides which setting names the receiving calendar.
    const bool many = m_settings.ReadNumber(SettingIndex::IsMulSelect) != 0;
    const QStringList chosen =
        many ? m_settings.ReadText(SettingIndex::MulOrvoCategorys).split(u',', Qt::SkipEmptyParts)
             : QStringList();
    const QString receiving = (many ? m_settings.ReadText(SettingIndex::MulDefaultOrvoCategory)
                                    : m_settings.ReadText(SettingIndex::SyncOrvoCategory))
                                  .trimmed();
    // Its data is an empty id. It stays selected when the stored calendar is not among those
    // offered.
    m_receiving->addItem(u"첫 번째 카테고리"_s, QString());
    if (!m_session || !m_session->IsSignedIn())
        return;
    CalendarRequests requests(*m_session);
    CalendarList list;
    if (!requests.LoadCalendars(list))
        return;
    for (const _comboItem &c : std::as_const(list.items)) {
        if (c.id == QLatin1String("0"))
            continue; // the add-category entry
        auto *row = new QListWidgetItem(c.name, m_calendars);
        row->setData(Qt::UserRole, c.id);
        // With a stored selection, a calendar not named in it appears unchecked; without one, each
        // row starts checked.
        row->setCheckState(!many || chosen.contains(c.id) ? Qt::Checked : Qt::Unchecked);
        // A calendar that is read-only or shared can be checked for synchronisation but is not
        // offered for receiving new events.
        if (c.writable && !c.IsShared()) {
            m_receiving->addItem(c.name, c.id);
            if (c.id == receiving)
                m_receiving->setCurrentIndex(m_receiving->count() - 1);
        }
    }
}

void COutlookOptionDlg::Browse()
{
    // The save dialog allows a file that does not exist yet. Choosing an existing one overwrites
    // nothing here, so the overwrite question is turned off.
    const QString path = QFileDialog::getSaveFileName(this, u"캘린더 파일"_s, File(), u"iCalendar (*.ics)"_s,
                                                      nullptr, QFileDialog::DontConfirmOverwrite);
    // An empty path means the chooser was cancelled, and the present text stays.
    if (!path.isEmpty())
        SetFile(path);
}

void COutlookOptionDlg::SetFile(const QString &path)
{
    m_file->setText(path);
}

QString COutlookOptionDlg::File() const
{
    return m_file->text().trimmed();
}

int COutlookOptionDlg::PutEnv()
{
    m_settings.WriteText(SettingIndex::SyncProfile, File());
    // checkedId() is -1 when no button is checked; that is stored as 0, both ways.
    m_settings.WriteText(SettingIndex::SyncDirection, QString::number(qMax(0, m_direction->checkedId())));
    m_settings.WriteText(SettingIndex::SyncRange, QString::number(m_range->currentIndex()));
    m_settings.WriteNumber(SettingIndex::IsAppointSync, m_events->isChecked() ? 1 : 0);
    m_settings.WriteNumber(SettingIndex::IsTaskSync, m_todos->isChecked() ? 1 : 0);
    // Without this test an empty list would count as "all checked" (0 of 0) and wipe the stored
    // selection whenever the page was confirmed while signed out.
    if (m_calendars->count() > 0) {
        QStringList ids;
        for (int i = 0; i < m_calendars->count(); ++i)
            if (m_calendars->item(i)->checkState() == Qt::Checked)
                ids << m_calendars->item(i)->data(Qt::UserRole).toString();
        // With three rows checked out of three, IsMulSelect is 0 and the id list is empty. With
        // "12" and "15" checked out of three, they become 1 and "12,15". With none checked, 1 and
        // an empty list, which loads again as nothing checked.
        const bool all = ids.size() == m_calendars->count();
        const QString receiving = m_receiving->currentData().toString();
        m_settings.WriteNumber(SettingIndex::IsMulSelect, all ? 0 : 1);
        m_settings.WriteText(SettingIndex::MulOrvoCategorys, all ? QString() : ids.join(u','));
        m_settings.WriteText(SettingIndex::MulDefaultOrvoCategory, receiving);
        // Cleared for a partial selection, where LoadCalendars reads MulDefaultOrvoCategory
        // instead.
        m_settings.WriteText(SettingIndex::SyncOrvoCategory, all ? receiving : QString());
    }
    m_settings.WriteNumber(SettingIndex::IsAutoSync, m_autoSync->isChecked() ? 1 : 0);
    // A value the lists cannot show (StartSyncTime 1, AutoSyncTime -1 or a period in milliseconds) stays
    // as it was unless the user picked another entry.
    if (m_startSyncTime->currentIndex() != m_shownStartSyncTime)
        m_settings.WriteNumber(SettingIndex::StartSyncTime, m_startSyncTime->currentData().toInt());
    m_settings.WriteNumber(SettingIndex::IsAfterSync, m_afterSync->isChecked() ? 1 : 0);
    // The entry's index is itself the stored code here, unlike StartSyncTime, which takes its code
    // from the item's data.
    if (m_autoSyncTime->currentIndex() != m_shownAutoSyncTime)
        m_settings.WriteNumber(SettingIndex::AutoSyncTime, m_autoSyncTime->currentIndex());
    return 1;
}
