/*
 * Plays the key tone with the given id from the program's resources, keeping one QSoundEffect for
 * each id so that a repeated key reuses it.
 */
#include "app/soundeffects.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace calderin {

SoundEffectPlayer::SoundEffectPlayer() = default;
// Defined here because destroying the map's unique_ptr members needs the complete QSoundEffect,
// which the header only declares.
SoundEffectPlayer::~SoundEffectPlayer() = default;

KeyTonePlayer::Result SoundEffectPlayer::Play(int toneId) {
    const QString path = QStringLiteral(":/sounds/%1.wav").arg(toneId);
    if (!QFile::exists(path)) return Result::Missing;
    if (QMediaDevices::audioOutputs().isEmpty()) return Result::Failed;
    std::unique_ptr<QSoundEffect>& effect = m_effects[toneId];
    if (!effect) {
        effect = std::make_unique<QSoundEffect>();
        // QFile takes ":/sounds/5.wav", but a QUrl needs "qrc:/sounds/5.wav".
        effect->setSource(QUrl(QStringLiteral("qrc") + path));
    }
    if (effect->status() == QSoundEffect::Error) return Result::Failed;
    effect->play();
    return Result::Played;
}

}  // namespace calderin
