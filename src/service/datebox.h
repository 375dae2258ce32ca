#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The one date text of the program: the editors' date boxes, the dates a reply is shown with and the dates
// a request sends all go through here, so a box reads the same wherever it is read.
//
// A date box shows "%4d년 %02d월 %02d일". Reading it back removes the unit words; what is left must be
// three blank-separated groups of digits (year 1..4000, month and day of one or two digits) that name a
// real day. Anything else does not read: "2009년 3월" (no day), "20090225" (no groups), 31 February.
namespace DateBox {

inline constexpr int kMinYear = 1;
inline constexpr int kMaxYear = 4000;

// "2009년 05월 12일".
QString Format(int year, int month, int day);
QString Format(const QDate &date);
// A compact YYYYMMDD as a reply or the page bridge gives it, shown from its characters 0-3, 4-5 and 6-7
// as they are ("2009년 05월 12일").
QString FromCompact(const QString &yyyymmdd);

// The groups of a date box, in range (year kMinYear..kMaxYear, month 1..12, day 1..31) but not checked
// against the solar calendar: a lunar date box may name day 30 of a month that has 29 days in solar terms.
struct Parts
{
    int year = 0;
    int month = 0;
    int day = 0;
};
std::optional<Parts> ReadParts(const QString &text);

// The day a date box names; empty when it does not read or names no real day.
std::optional<QDate> Read(const QString &text);

// The wire forms of a date box: "20090512" and "2009-05-12"; empty when the box does not read, so no
// letters or impossible days reach a request.
QString Compact(const QString &text);
QString Dashed(const QString &text);

} // namespace DateBox
