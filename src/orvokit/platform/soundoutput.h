#pragma once

#include "orvokit/soundplayer.h"

#include <QString>

#include <atomic>
#include <memory>

// The platform's sound device and its decoder for compressed theme sounds. Used from the player's own
// thread only; the libraries behind it are loaded the first time either call is made.
class SoundOutput
{
public:
    virtual ~SoundOutput() = default;
    // Decodes a file the program's own wave reader does not read (the theme's Ogg sounds).
    virtual bool Decode(const QString &path, PcmSound &out) = 0;
    // Plays to the end, or until `stop` turns true. False when there is no device to play on.
    virtual bool Play(const PcmSound &sound, const std::atomic<bool> &stop) = 0;
};

std::unique_ptr<SoundOutput> CreateSoundOutput();
