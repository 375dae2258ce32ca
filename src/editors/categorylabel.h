#pragma once

#include <QString>

struct _comboItem;

// The text of a calendar in the event editor's category list: "(공유)" and the name for a calendar shared
// by another user, otherwise one blank and the name.
QString CategoryLabel(const _comboItem &calendar);
