#pragma once

#include "outlooksync/icalsync.h"
#include "skin/orvodlg.h"

class COrvoButton;
class COrvoStatic;
class QProgressBar;
class ServiceSession;
class SettingsStore;

// One synchronisation run, modal. DoModal answers 1 when the run completed with every write accepted, 3 when
// it completed but some writes were refused (they are sent again by the next run), 100 when no file is
// chosen yet or the user asked for the synchronisation options; anything else (2) when it stopped. With the
// display flag cleared the run shows no window at all.
class CSyncing : public COrvoDlg
{
    Q_OBJECT
public:
    enum ControlId : int {
        IDOK = 1,
        IDCANCEL = 2,
        IDC_PANEL = 1051,
        IDC_STATUS = 1301,
        IDC_PROGRESS = 1302,
        IDC_SUMMARY = 1303,
        IDC_OPTIONS = 1304,
    };
    static constexpr int kTemplateId = 143;
    static constexpr int kOptionsResult = 100;
    static constexpr int kIncompleteResult = 3;

    CSyncing(SettingsStore &settings, ServiceSession &session, QWidget *owner = nullptr);
    ~CSyncing() override;

    int DoModal();

    bool m_bDisplay = true; // cleared for an automatic run while the main window is hidden
    // A run that completed with nothing to report (no conflict, note or failed write) closes its window by
    // itself; otherwise the summary waits for the user.
    bool m_bAutoClose = true;
    const SyncReport &Report() const { return m_report; }

    static const QString kTitle;

protected:
    bool OnCommand(int id) override;

private:
    void Build();
    bool Progress(int done, int total, const QString &what);
    void ShowResult();
    void Remember();
    int Result() const;

    SettingsStore &m_settings;
    ServiceSession &m_session;
    SyncReport m_report;
    bool m_running = false;
    bool m_cancelled = false;
    COrvoStatic *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    COrvoStatic *m_summary = nullptr;
    COrvoButton *m_ok = nullptr;
    COrvoButton *m_cancel = nullptr;
    COrvoButton *m_options = nullptr;
};
