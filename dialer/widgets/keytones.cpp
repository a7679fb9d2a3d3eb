#include "widgets/keytones.h"

#include <QMessageBox>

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

void ShowToneFailureNotice(QWidget* window, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Calderin!"), text,
                                QMessageBox::Ok, window);
    box->setObjectName(QStringLiteral("toneFailure"));
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

}  // namespace calderin
