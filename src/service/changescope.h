#pragma once

#include <QString>

// How far a change or deletion of one occurrence of a repeating item reaches. Chosen in the scope dialog;
// travels as meta_event[modify_type].
enum class ChangeScope : int {
    None = 0,   // no scope is sent
    OneDay = 1, // only the chosen occurrence
    After = 2,  // the chosen occurrence and all later ones
    All = 3,    // the whole series
};

// The wire word of a scope. The service reads anything it does not know as a single day, so every value
// other than After and All (None included) answers "oneday"; callers test None themselves.
inline QString ModifyTypeText(ChangeScope scope)
{
    switch (scope) {
    case ChangeScope::All:
        return QStringLiteral("all");
    case ChangeScope::After:
        return QStringLiteral("after");
    default:
        return QStringLiteral("oneday");
    }
}
