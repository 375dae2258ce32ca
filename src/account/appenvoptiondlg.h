#pragma once

#include "account/optiondlg.h"
#include "skin/orvodlg.h"

#include <functional>
#include <memory>

class COutlookOptionDlg;
class QPushButton;

// The options window ("환경설정"): the general page and, while signed in, the synchronisation page, behind
// two picture tab buttons. OK stores both pages; cancel stores nothing and puts the main window's
// transparency back.
class CAppEnvOptionDlg : public COrvoDlg
{
    Q_OBJECT
public:
    enum ControlId : int { IDOK = 1, IDCANCEL = 2, IDC_TAB_GENERAL = 1000, IDC_TAB_SYNC = 1001 };
    enum TimerId : int { kCreateGeneralTimer = 1, kCreateSyncTimer = 2 };
    static constexpr int kTemplateId = 130;
    static constexpr int kTimerMs = 100;

    // `makeSyncPage` is called only while signed in.
    CAppEnvOptionDlg(OptionPageDeps general, bool signedIn,
                     std::function<COutlookOptionDlg *(QWidget *parent)> makeSyncPage, int page,
                     QWidget *parent = nullptr);
    ~CAppEnvOptionDlg() override;

    int DoModal();

    COptionDlg *GeneralPage() const { return m_general; }
    COutlookOptionDlg *SyncPage() const { return m_sync; }
    int CurrentPage() const { return m_current; }
    void ShowPage(int page);

    static const QString kTitle;

protected:
    bool OnCommand(int id) override;

private:
    void Build();
    void CreateGeneral();
    void CreateSync();
    void PaintTabs();

    OptionPageDeps m_generalDeps;
    bool m_signedIn;
    std::function<COutlookOptionDlg *(QWidget *)> m_makeSyncPage;
    int m_page;
    int m_current = 0;
    COptionDlg *m_general = nullptr;
    COutlookOptionDlg *m_sync = nullptr;
    QPushButton *m_tabGeneral = nullptr;
    QPushButton *m_tabSync = nullptr;
};
