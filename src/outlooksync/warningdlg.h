#pragma once

#include "skin/orvodlg.h"

#include <functional>
#include <memory>

class CSyncing;
class COrvoButton;
class COrvoStatic;

// The synchronisation prompt: start a run, open the synchronisation options, help, or cancel. It ends with
// OK when a run it started completed.
class CWarningDlg : public COrvoDlg
{
    Q_OBJECT
public:
    enum ControlId : int {
        IDOK = 1,
        IDCANCEL = 2,
        IDC_SYNC = 3002,
        IDC_TEXT = 3003,
        IDC_OPTIONS = 3004,
        IDC_HELP = 3017,
        IDC_PANEL = 1051,
    };
    static constexpr int kTemplateId = 3002;
    static constexpr int kHelpBitmap = 3016;

    struct Hooks
    {
        std::function<std::unique_ptr<CSyncing>(QWidget *owner)> makeRun;
        std::function<void()> startAnimation;
        std::function<void()> stopAnimation; // and the icon restored
        std::function<void(int page)> openOptions;
        std::function<void()> showHelp;
    };

    CWarningDlg(Hooks hooks, QWidget *parent = nullptr);
    ~CWarningDlg() override;

    int DoModal();

    static const QString kTitle;
    static const QString kText;
    static const QString kHelpCaption;
    static const QString kHelpText;
    static const QString kHelpDetail;

protected:
    bool OnCommand(int id) override;

private:
    void Build();
    void StartRun();

    Hooks m_hooks;
    std::unique_ptr<CSyncing> m_run; // the run it started last
    bool m_built = false;
};
