/*
 * Lets the user pick a wave file for one of two settings, listen to it and store its full path.
 * The constructor builds the controls, but the list is filled at the first show, when m_forMail
 * decides which setting is read. The combo box shows file names while m_paths holds the full path
 * at the same index, so the two must change together. OnCommand handles the button ids: it
 * browses, previews, or ends the dialog with 1 after confirming and 2 after cancelling.
 */
#include "notify/sounddlg.h"

#include "orvokit/pathext.h"
#include "orvokit/soundplayer.h"
#include "orvokit/widgets/controlext.h"
#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/koreanfonts.h"
#include "service/settingsstore.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>

using namespace Qt::StringLiterals;

const QString CSoundDlg::kTitle = u"소리설정"_s;
const QString CSoundDlg::kLabel = u"알림이 뜰 때 나오는 소리"_s;
// The filter of the browse dialog, in the file dialog's own notation.
const QString CSoundDlg::kFileFilter = u"사운드 파일 (*.wav)"_s;

namespace {
constexpr int kWidth = 262;
constexpr int kHeight = 150;
const QColor kGrey(136, 136, 136);

struct BuiltInSound
{
    const char16_t *listText;
};
// The order matters: OnInitDialog preselects index 0 for the alarm and index 2 for mail when the
// setting is empty.
constexpr BuiltInSound kBuiltIns[] = {{u"alarm_1.wav"}, {u"alarm_2.wav"}, {u"mail.wav"}};
} // namespace

CSoundDlg::CSoundDlg(SettingsStore &settings, SoundPlayer &player, const QString &programDir, QWidget *parent)
    : COrvoDlg(kDialogId, parent)
    , m_settings(settings)
    , m_player(player)
    , m_programDir(programDir)
{
    setObjectName(u"CSoundDlg"_s);
    resize(kWidth, kHeight);
    setStyleSheet(u"CSoundDlg { background: white; }"_s);

    m_frame = new COrvoStatic(this);
    m_frame->setObjectName(u"IDC_FRAME"_s);
    CControlExt::SetDlgCtrlID(m_frame, IDC_FRAME);
    m_frame->setGeometry(8, 32, kWidth - 16, kHeight - 72);
    // Keeps the frame at the bottom of the stack, because the other controls lie inside its
    // rectangle.
    m_frame->lower();

    auto *icon = new QLabel(this);
    icon->setObjectName(u"IDC_ICON"_s);
    icon->setPixmap(QPixmap::fromImage(CDrawHelper::LoadBitmapById(kIconBitmap, QSize(16, 16))));
    icon->setGeometry(18, 42, 16, 16);

    auto *label = new COrvoStatic(kLabel, this, COrvoStatic::SS_NOPREFIX);
    label->setObjectName(u"IDC_LABEL"_s);
    label->SetFont(KoreanFonts::Dotum(), 12, kGrey);
    label->setGeometry(38, 43, kWidth - 56, 15);

    m_list = new QComboBox(this);
    m_list->setObjectName(u"IDC_LIST"_s);
    CControlExt::SetDlgCtrlID(m_list, IDC_LIST);
    m_list->setGeometry(18, 64, kWidth - 36, 20);

    m_browse = new COrvoButton(this);
    m_browse->setObjectName(u"IDC_BROWSE"_s);
    CControlExt::SetDlgCtrlID(m_browse, IDC_BROWSE);
    m_browse->SetDrawBitmap(kBrowseBitmap, 5);
    m_browse->move(18, 88);
    RouteCommand(m_browse, IDC_BROWSE);

    m_preview = new COrvoButton(this);
    m_preview->setObjectName(u"IDC_PREVIEW"_s);
    CControlExt::SetDlgCtrlID(m_preview, IDC_PREVIEW);
    m_preview->SetDrawBitmap(kPreviewBitmap, 5);
    // Measured from the browse button's width, so that button must have its size by now.
    m_preview->move(18 + m_browse->width() + 6, 88);
    RouteCommand(m_preview, IDC_PREVIEW);

    m_ok = new COrvoButton(u"확인"_s, this);
    m_ok->setObjectName(u"IDOK"_s);
    CControlExt::SetDlgCtrlID(m_ok, IDOK);
    // The two buttons sit either side of the centre at 131: this one spans 61 to 128, Cancel 134
    // to 201, leaving a gap of 6.
    m_ok->setGeometry(kWidth / 2 - 70, kHeight - 32, 67, 19);
    RouteCommand(m_ok, IDOK);

    m_cancel = new COrvoButton(u"취소"_s, this);
    m_cancel->setObjectName(u"IDCANCEL"_s);
    CControlExt::SetDlgCtrlID(m_cancel, IDCANCEL);
    m_cancel->setGeometry(kWidth / 2 + 3, kHeight - 32, 67, 19);
    RouteCommand(m_cancel, IDCANCEL);

    // The default chooser, used until SetFileChooser replaces it. A cancelled dialog gives an
    // empty string, which OnBrowse takes as no change.
    m_chooseFile = [](QWidget *owner) {
        QFileDialog dialog(owner);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(kFileFilter);
        dialog.setDefaultSuffix(u"wav"_s);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().first()
                   : QString();
    };
}

CSoundDlg::~CSoundDlg() = default;

void CSoundDlg::showEvent(QShowEvent *event)
{
    // Filling waits for the first show because m_forMail is set after construction. Later shows
    // skip it, so the entries and selection survive hiding the dialog.
    if (!m_initialised)
        OnInitDialog();
    COrvoDlg::showEvent(event);
}

// Any m_forMail other than 1 selects the alarm setting.
int CSoundDlg::SettingIndexFor() const
{
    return int(m_forMail == 1 ? SettingIndex::MailSoundFile : SettingIndex::AlarmSoundFile);
}

void CSoundDlg::OnInitDialog()
{
    m_initialised = true;
    InitHelper(1, kTitle, 1);
    m_ok->SetDrawNormal();
    m_cancel->SetDrawNormal();
    m_frame->SetDrawPopupBkgnd(0);

    m_paths.clear();
    m_list->clear();
    for (const BuiltInSound &sound : kBuiltIns) {
        const QString name = QString::fromUtf16(sound.listText);
        m_paths << SoundFiles::BuiltIn(m_programDir, name);
        m_list->addItem(name);
    }

    const QString current = m_settings.ReadText(SettingIndex(SettingIndexFor()));
    // An empty setting (never written, or cleared by hand) means the built-in sound of its kind.
    int selected = current.isEmpty() ? (m_forMail == 1 ? 2 : 0) : -1;
    // Runs only while nothing is selected. The name is looked for anywhere in the stored text, so
    // a built-in sound stored under another program directory still selects its row.
    for (int i = 0; selected < 0 && i < int(std::size(kBuiltIns)); ++i) {
        if (current.contains(QString::fromUtf16(kBuiltIns[i].listText)))
            selected = i;
    }
    // Still -1 means the setting names a user's own file. It becomes the fourth entry, and the
    // selection is index 3.
    if (selected < 0) {
        AddEntry(current);
        selected = int(m_paths.size()) - 1;
    }
    m_list->setCurrentIndex(selected);
}

// Appends to both lists in one step, which keeps a row's index valid for m_paths.
void CSoundDlg::AddEntry(const QString &path)
{
    m_paths << path;
    m_list->addItem(CPathExt::GetFileName(path));
}

bool CSoundDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_BROWSE:
        OnBrowse();
        return true;
    case IDC_PREVIEW:
        OnPreview();
        return true;
    case IDOK:
        OnOK();
        return true;
    case IDCANCEL:
    case IDC_CLOSE:
        EndDialog(2);
        return true;
    default:
        return COrvoDlg::OnCommand(id);
    }
}

void CSoundDlg::OnBrowse()
{
    const QString chosen = m_chooseFile ? m_chooseFile(this) : QString();
    if (chosen.isEmpty())
        return;
    // A file already listed is selected again rather than added twice; paths differing only in
    // letter case count as the same.
    for (int i = 0; i < m_paths.size(); ++i) {
        if (QString::compare(m_paths[i], chosen, Qt::CaseInsensitive) == 0) {
            m_list->setCurrentIndex(i);
            return;
        }
    }
    AddEntry(chosen);
    m_list->setCurrentIndex(int(m_paths.size()) - 1);
}

void CSoundDlg::OnPreview()
{
    const int index = m_list->currentIndex();
    // The combo box reports -1 when no row is selected.
    if (index < 0 || index >= m_paths.size())
        return;
    m_player.Play(m_paths[index], m_forMail == 1 ? SoundFallback::Mail : SoundFallback::Alarm);
}

void CSoundDlg::OnOK()
{
    const int index = m_list->currentIndex();
    // Without a valid row the setting keeps its old value, yet the dialog still ends with 1.
    if (index >= 0 && index < m_paths.size())
        m_settings.WriteText(SettingIndex(SettingIndexFor()), m_paths[index]);
    EndDialog(1);
}
