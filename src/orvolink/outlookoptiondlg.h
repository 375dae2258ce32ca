#pragma once

#include "skin/orvodlg.h"

#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class ServiceSession;
class SettingsStore;

// The options' synchronisation page: which .ics file, which way, how far back, events and to-dos, the web
// calendars that take part and the one that receives new desktop events, and the automatic runs. Its
// choices are stored only by PutEnv(), when the options dialog is confirmed.
class COutlookOptionDlg : public COrvoDlg
{
    Q_OBJECT
public:
    enum ControlId : int {
        IDC_FILE = 1201,
        IDC_BROWSE = 1202,
        IDC_BOTHWAYS = 1203,
        IDC_TODESKTOP = 1204,
        IDC_TOWEB = 1205,
        IDC_RANGE = 1206,
        IDC_EVENTS = 1207,
        IDC_TODOS = 1208,
        IDC_CALENDARS = 1209,
        IDC_RECEIVING = 1210,
        IDC_AUTOSYNC = 1211,
        IDC_STARTSYNCTIME = 1212,
        IDC_AFTERSYNC = 1213,
        IDC_AUTOSYNCTIME = 1214,
    };
    static constexpr int kTemplateId = 142;

    // `session` null (or signed out): the calendar list stays empty and the saved choice is kept.
    COutlookOptionDlg(SettingsStore &settings, ServiceSession *session, QWidget *parent);

    // Stores the page's choices; nonzero on success.
    int PutEnv();

    // The file chooser; tests put a path in without it.
    void SetFile(const QString &path);
    QString File() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Build();
    void LoadCalendars();
    void Browse();

    SettingsStore &m_settings;
    ServiceSession *m_session;
    QLineEdit *m_file = nullptr;
    QButtonGroup *m_direction = nullptr;
    QComboBox *m_range = nullptr;
    QCheckBox *m_events = nullptr;
    QCheckBox *m_todos = nullptr;
    QListWidget *m_calendars = nullptr;
    QComboBox *m_receiving = nullptr;
    QCheckBox *m_autoSync = nullptr;
    QComboBox *m_startSyncTime = nullptr;
    QCheckBox *m_afterSync = nullptr;
    QComboBox *m_autoSyncTime = nullptr;
    int m_shownStartSyncTime = -1;
    int m_shownAutoSyncTime = -1;
};
