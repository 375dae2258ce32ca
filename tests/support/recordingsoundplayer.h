#pragma once

#include "orvokit/soundplayer.h"

#include <QList>
#include <QString>

// A player that plays nothing and remembers what it was asked to play.
class RecordingSoundPlayer : public SoundPlayer
{
public:
    struct Request
    {
        QString path;
        SoundFallback fallback;
    };

    void Play(const QString &path, SoundFallback fallback) override { requests.append({path, fallback}); }

    QList<Request> requests;
};
