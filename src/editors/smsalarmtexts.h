#pragma once

#include <QString>

// What the editors say when an SMS alarm is turned on for an account not yet authorised for texts, and the
// CalendarHost page where the user authorises it.
namespace SmsAlarmTexts {

inline const QString kCaption = QStringLiteral("휴대폰 문자메시지 알림");
inline const QString kQuestion =
    QStringLiteral("문자메시지 알림은 웹 페이지에서 인증을 받아야 사용 가능합니다.\r\n1회 인증 이후에는 "
                   "알림을 무료로 제공받을 수 있으며.\r\n인증을 받은 후 Orvoplan를 ‘새로고침’하거나 다시 "
                   "로그인 해야 합니다.\r\n\r\n확인 버튼을 누르면 인증페이지로 이동합니다. \r\n");
inline const QString kSettingPath = QStringLiteral("/sharp/calendar_setting");

} // namespace SmsAlarmTexts
