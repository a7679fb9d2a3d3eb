// The key tones: played by a player that the program installs (sound effects
// from the program's resources); tests install a silent one.
#pragma once

#include <QRect>
#include <QString>

class QMessageBox;
class QWidget;

namespace calderin {

class KeyTonePlayer {
public:
    enum class Result { Played, Missing, Failed };
    virtual ~KeyTonePlayer() = default;
    // Starts the tone of WAVE resource id and returns at once: Missing when there
    // is no such tone, Failed when no sound can be played.
    virtual Result Play(int toneId) = 0;

    // The player in use (without one installed: a silent player).
    static KeyTonePlayer& Get();
    static void Install(KeyTonePlayer* player);  // not owned; null: the silent one
};

// Plays nothing and counts the tones.
class SilentTonePlayer : public KeyTonePlayer {
public:
    Result Play(int toneId) override;
    int played = 0;
    int lastTone = 0;
};

// Whether a tone played, or was tried and missing, or the failure was shown:
// string 102 is shown once per run at most, never after a tone played.
bool ToneFailureShown();
void ResetToneFailureForTests();

// Shows the no-sound message beside window without taking the typing: the box is
// neither modal nor made active, so keys typed while it is open still reach the
// window (typing "12125551234" and Enter dials the whole number). It stands clear of
// the window, so that it hides none of its displays; the window's Escape closes it.
QMessageBox* ShowToneFailureNotice(QWidget* window, const QString& text);
// Where the box goes (screen coordinates): beside the window's frame on the first side
// with room on the screen (right, left, below, above).
QRect PlaceClearOf(const QRect& window, const QSize& box, const QRect& screen);

}  // namespace calderin
