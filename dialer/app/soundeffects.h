// The key tones through QSoundEffect: the WAVE files compiled in as
// ":/sounds/<id>.wav", played asynchronously.
#pragma once

#include <map>
#include <memory>

#include "widgets/keytones.h"

class QSoundEffect;

namespace calderin {

class SoundEffectPlayer : public KeyTonePlayer {
public:
    SoundEffectPlayer();
    ~SoundEffectPlayer() override;
    Result Play(int toneId) override;

private:
    std::map<int, std::unique_ptr<QSoundEffect>> m_effects;
};

}  // namespace calderin
