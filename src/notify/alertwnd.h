#pragma once

#include "notify/alertplacement.h"
#include "service/alarmrequests.h"
#include "service/windowopener.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CAlarmDlg;
class COrvoButton;
class TimerDriver;
struct NotifyWindowsDeps;

// The small sliding alert (no template): it rises from the bottom-right corner of the work area, waits a
// few seconds (longer, once, while the pointer is over it), sinks again and deletes itself. Mode 0 shows an
// alarm with a details button that opens the alarm pop-up, mode 1 one new mail, mode 2 the unread count.
// Alerts stack upward while any is open.
class CAlertWnd : public QWidget
{
    Q_OBJECT
public:
    enum Mode : int { Alarm = 0, Mail = 1, MailCount = 2 };
    enum ControlId : int {
        IDC_CLOSE = 1066,
        IDC_DETAILS = 1067,
        IDC_MAIN_TEXT = 1068,
        IDC_THIRD_TEXT = 3024,
        IDC_ICON = 10001,
        IDC_SEPARATOR = 10002,
        IDC_SENDER_LABEL = 0,
    };
    enum TimerId : int {
        kSlideUpTimer = 1000,
        kSlideDownTimer = 1001,
        kWaitTimer = 1002,
        kRegionTimer = 1003
    };
    enum Message : int { kPlaceMessage = 3027 };
    static constexpr int kStepMs = 20;
    static constexpr int kRegionMs = 50;
    static constexpr int kWaitMs = 5000;
    static constexpr int kHoverWaitMs = 7000;

    // `argument` 2 makes the narrow mail-count alert. Places the alert and counts it as open.
    CAlertWnd(int argument, const NotifyWindowsDeps &deps);
    ~CAlertWnd() override;

    void SetContent(const QString &mainText, const QString &address, const QString &thirdText);

    // Set by the creator before Create.
    int m_mode = Alarm;
    QString m_secondLine;
    QString m_messageId;
    dataAlarm m_record;
    AlarmList *m_snoozeList = nullptr;
    dataAlarm *m_snoozeNode = nullptr;
    bool m_fromSnooze = false;
    QString m_mailRoot; // MailHost's root ("http://host"), for the addresses of modes 1 and 2
    // Told of the pop-up the details button opens, so its opener can close it at the end.
    std::function<void(QWidget *popup)> m_onPopup;

    // Makes the controls, plays the sound and starts sliding up.
    bool Create();

    int AlertWidth() const { return m_width; }
    QPoint Anchor() const { return QPoint(m_x, m_y); } // left edge, bottom edge
    bool IsPaused() const { return m_paused; }
    CAlarmDlg *PopUp() const { return m_popup; }
    TimerDriver &Timers() const { return *m_timers; }
    // The address a click on the texts opens.
    QString OpenAddress() const;

    // The alarm's (or the mail's) sound, when the settings want one: the sliding alert's and the desktop
    // notification's.
    static void PlayAlertSound(const NotifyWindowsDeps &deps, bool alarm);

    // The mail addresses of modes 1 and 2 on MailHost's root.
    static QString MailViewAddress(const QString &mailRoot, const QString &messageId);
    static QString MailListAddress(const QString &mailRoot);

    // The state every alert window shares.
    static AlertStack &Stack();
    static int OpenCount() { return Stack().openCount; }

    static const QString kAlarmHeading;
    static const QString kMailHeading;
    static const QString kCountHeading;
    static const QString kSenderLabel;
    static const QString kUnreadLabel;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void OnTimer(int id);
    void OnPlace();
    void OnCommand(int id);
    void OnDetails();
    bool CursorInside() const;
    void SetFrame(int top, int height);
    void UpdateRegion();
    COrvoButton *MakeImageButton(int id, int bitmap, const QSize &bitmapSize, int cellWidth,
                                 const QRect &rect, bool hover);
    COrvoButton *MakeTextButton(int id, const QString &text, const QRect &rect, const QColor &colour,
                                Qt::Alignment align, bool multiLine, const QFont *font = nullptr);

    const NotifyWindowsDeps &m_deps;
    std::unique_ptr<TimerDriver> m_timers;
    int m_width;
    int m_x = 0;
    int m_y = 0;
    int m_top = 0;
    int m_height = 0;
    QString m_mainText;
    QString m_address;
    QString m_thirdText;
    QPointer<CAlarmDlg> m_popup;
    bool m_detailsUsed = false;
    bool m_paused = false;
    bool m_created = false;
    QCursor m_handCursor;
};
