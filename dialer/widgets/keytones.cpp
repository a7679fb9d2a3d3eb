#include "widgets/keytones.h"

namespace calderin {

namespace {
KeyTonePlayer* g_player = nullptr;
}

KeyTonePlayer::Result SilentTonePlayer::Play(int toneId) {
    ++played;
    lastTone = toneId;
    return Result::Played;
}

KeyTonePlayer& KeyTonePlayer::Get() {
    static SilentTonePlayer silent;
    return g_player ? *g_player : silent;
}

void KeyTonePlayer::Install(KeyTonePlayer* player) {
    g_player = player;
}

}  // namespace calderin
