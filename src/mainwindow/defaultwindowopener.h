#pragma once

#include "service/windowopener.h"

class NotifyWindows;
class OptionWindows;
class SyncFront;

// The opener the program starts with: the message dialog and the about box are real; windows that are not
// part of this build answer with a notice that they are not available yet, so every menu item, key and page
// link still gets an answer.
class DefaultWindowOpener : public WindowOpener
{
public:
    bool OpenEventEditor(QWidget *owner, const QString &date, const QString &id, const QString &start,
                         const QString &end) override;
    bool OpenAnniversaryEditor(QWidget *owner, const QString &date, const QString &id) override;
    bool OpenTodoEditor(QWidget *owner, const QString &id, bool sub, const QString &parentId) override;

    // The notification windows, once the program has made them (not owned); null keeps the stand-ins.
    void SetNotifyWindows(NotifyWindows *notify) { m_notify = notify; }

    bool HasItemToolTip() const override;
    void OpenItemToolTip(QWidget *owner, const QString &text, QPoint at) override;
    void CloseItemToolTip() override;
    void OpenItemToolTip2(QWidget *owner, const QString &address, QPoint at) override;

    bool ShowAlarmPopup(QWidget *owner, const AlarmShowing &alarm) override;
    bool ShowAlarmAlert(const AlarmShowing &alarm) override;
    bool ShowMailAlert(const MailNotice &notice) override;
    bool ShowMailCountAlert(const QString &count, const QString &openAddress) override;
    void ShowMissedAlarms(const QList<dataAlarm> &alarms) override;

    bool OpenOptions(QWidget *owner, int page) override;
    bool OpenSyncPrompt(QWidget *owner) override;
    int RunSync(bool display) override;
    void OpenAbout(QWidget *owner) override;

    bool Message(QWidget *owner, const QString &caption, const QString &text, int mode = 0) override;

    static const QString kNotAvailable;

    // The options and the synchronisation front, once the composition root has made them.
    OptionWindows *options = nullptr;
    SyncFront *syncFront = nullptr;

private:
    void NotAvailable(QWidget *owner);

    NotifyWindows *m_notify = nullptr;
};
