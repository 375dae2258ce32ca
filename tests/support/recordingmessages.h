#pragma once

#include "service/windowopener.h"

#include <QList>
#include <QStringList>

// The message dialog of the window tests: records each message ("caption|text|mode") and answers the
// questions from a queue (OK when it is empty). Every other window is refused; a test that expects one
// overrides its method.
class RecordingMessages : public WindowOpener
{
public:
    QStringList messages;
    QList<bool> answers;

    bool Message(QWidget *, const QString &caption, const QString &text, int mode = 0) override
    {
        messages.append(caption + u'|' + text + u'|' + QString::number(mode));
        return answers.isEmpty() ? true : answers.takeFirst();
    }

    bool OpenEventEditor(QWidget *, const QString &, const QString &, const QString &,
                         const QString &) override
    {
        return false;
    }
    bool OpenAnniversaryEditor(QWidget *, const QString &, const QString &) override { return false; }
    bool OpenTodoEditor(QWidget *, const QString &, bool, const QString &) override { return false; }
    bool HasItemToolTip() const override { return false; }
    void OpenItemToolTip(QWidget *, const QString &, QPoint) override {}
    void CloseItemToolTip() override {}
    void OpenItemToolTip2(QWidget *, const QString &, QPoint) override {}
    bool ShowAlarmPopup(QWidget *, const AlarmShowing &) override { return false; }
    bool ShowAlarmAlert(const AlarmShowing &) override { return false; }
    bool ShowMailAlert(const MailNotice &) override { return false; }
    bool ShowMailCountAlert(const QString &, const QString &) override { return false; }
    bool OpenOptions(QWidget *, int) override { return false; }
    bool OpenSyncPrompt(QWidget *) override { return false; }
    int RunSync(bool) override { return 0; }
    void OpenAbout(QWidget *) override {}
};
