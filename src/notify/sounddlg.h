#pragma once

#include "skin/orvodlg.h"

#include <QStringList>

#include <functional>

class COrvoButton;
class COrvoStatic;
class QComboBox;
class SettingsStore;
class SoundPlayer;

// The sound chooser (dialog 158): the three built-in sounds and the user's own wave files, a preview, and on
// confirmation the chosen file's full path in `AlarmSoundFile` or `MailSoundFile`. The options dialog runs
// it modally for either setting; the dialog stores the choice itself.
class CSoundDlg : public COrvoDlg
{
    Q_OBJECT
public:
    enum ControlId : int {
        kDialogId = 158,
        IDOK = 1,
        IDCANCEL = 2,
        IDC_BROWSE = 1000,
        IDC_PREVIEW = 1047,
        IDC_LIST = 1048,
        IDC_FRAME = 1049,
        kBrowseBitmap = 173,
        kPreviewBitmap = 174,
        kIconBitmap = 3004,
    };

    // The file dialog of the browse button; tests hand in their own answer. Empty: cancelled.
    using FileChooser = std::function<QString(QWidget *owner)>;

    CSoundDlg(SettingsStore &settings, SoundPlayer &player, const QString &programDir,
              QWidget *parent = nullptr);
    ~CSoundDlg() override;

    // 0 (the default) chooses the alarm sound, 1 the mail sound; set before the dialog is shown.
    int m_forMail = 0;

    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // The full path of each list entry, in the list's order.
    const QStringList &Paths() const { return m_paths; }
    QComboBox *List() const { return m_list; }

    static const QString kTitle;
    static const QString kLabel;
    static const QString kFileFilter;

protected:
    bool OnCommand(int id) override;
    void showEvent(QShowEvent *event) override;

private:
    void OnInitDialog();
    void OnBrowse();
    void OnPreview();
    void OnOK();
    void AddEntry(const QString &path);
    int SettingIndexFor() const;

    SettingsStore &m_settings;
    SoundPlayer &m_player;
    QString m_programDir;
    QStringList m_paths;
    FileChooser m_chooseFile;
    bool m_initialised = false;

    COrvoButton *m_ok = nullptr;
    COrvoButton *m_cancel = nullptr;
    COrvoButton *m_browse = nullptr;
    COrvoButton *m_preview = nullptr;
    QComboBox *m_list = nullptr;
    COrvoStatic *m_frame = nullptr;
};
