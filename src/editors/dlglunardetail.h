#pragma once

#include "skin/orvodlg.h"

#include <QString>

#include <functional>

class COrvoButton;
class QCheckBox;
class QComboBox;
class QDate;
class QLineEdit;
class QRadioButton;
class WindowOpener;

// The anniversary editor's companion: a lunar date written directly, or a solar date the service converts
// to its lunar date.
class CDlgLunarDetail : public COrvoDlg
{
    Q_OBJECT

public:
    enum ControlId : int {
        IDD = 218,
        IDOK = 1,
        IDCANCEL = 2,
        IDC_BACKGROUND = 1072,
        IDC_RADIO_LUNAR = 1030,
        IDC_RADIO_SOLAR = 1031,
        IDC_LUNAR_YEAR = 1048,
        IDC_LUNAR_MONTH = 1049,
        IDC_LUNAR_DAY = 1050,
        IDC_LEAP = 1116,
        IDC_SOLAR_DATE = 1117,
        IDC_SAVE = 1089,
        IDC_CANCEL = 1047,
    };
    static constexpr int kFirstYear = 1902;
    static constexpr int kLastYear = 2037;
    // The service's solar-to-lunar conversion: "2009년 04월 25일" or empty.
    using Converter = std::function<QString(const QDate &solar)>;

    // `messages` shows the message dialog (not owned).
    CDlgLunarDetail(Converter convert, WindowOpener *messages, QWidget *parent = nullptr);
    ~CDlgLunarDetail() override;

    // Before running: the editor's solar date text and leap state; the lunar lists start on the solar date's
    // numbers (day 31 as 30), as the editor's own lists do.
    void SetInput(const QString &solarDateText, bool leap);
    // After OK: "%ld년 %02d월 %02d일" and the leap flag.
    QString LunarDateText() const { return m_lunarText; }
    bool IsLeap() const { return m_leap; }

    static QString LunarText(int year, int month, int day);
    // The year (1902-2037), month and day lists of a lunar date, shared with the editor.
    static void FillLunarLists(QComboBox *year, QComboBox *month, QComboBox *day);
    // Selects year, month and day in the lists; a day of 31 shows as 30, a year outside the list leaves it.
    static void SelectLunar(QComboBox *year, QComboBox *month, QComboBox *day, int y, int m, int d);

protected:
    bool OnCommand(int id) override;

private:
    void SetDirect(bool direct);
    void OnSave();

    Converter m_convert;
    WindowOpener *m_messages = nullptr;
    QRadioButton *m_direct = nullptr;
    QRadioButton *m_fromSolar = nullptr;
    QComboBox *m_year = nullptr;
    QComboBox *m_month = nullptr;
    QComboBox *m_day = nullptr;
    QCheckBox *m_leapBox = nullptr;
    QLineEdit *m_solar = nullptr;
    QString m_lunarText;
    bool m_leap = false;
};
