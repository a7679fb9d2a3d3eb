#include "widgets/keytones.h"

#include <QMessageBox>
#include <QScreen>
#include <algorithm>

#include "calderinrules/programname.h"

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

QRect PlaceClearOf(const QRect& window, const QSize& box, const QRect& screen) {
    // Beside the window (right, left, below, above), inside the screen; a screen without
    // room on any side gets it over the window's bottom left, the keypad, below the
    // displays of a running call.
    constexpr int kGap = 8;
    const QRect sides[] = {
        QRect(QPoint(window.right() + 1 + kGap, window.top()), box),
        QRect(QPoint(window.left() - kGap - box.width(), window.top()), box),
        QRect(QPoint(window.left(), window.bottom() + 1 + kGap), box),
        QRect(QPoint(window.left(), window.top() - kGap - box.height()), box),
    };
    for (const QRect& r : sides)
        if (screen.isEmpty() || screen.contains(r)) return r;
    QRect r(QPoint(window.left(), window.bottom() + 1 - box.height()), box);
    if (!screen.isEmpty()) {
        r.moveLeft(std::clamp(r.left(), screen.left(),
                              std::max(screen.left(), screen.right() + 1 - box.width())));
        r.moveTop(std::clamp(r.top(), screen.top(),
                             std::max(screen.top(), screen.bottom() + 1 - box.height())));
    }
    return r;
}

QMessageBox* ShowToneFailureNotice(QWidget* window, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, ProgramName(), text, QMessageBox::Ok, window);
    box->setObjectName(QStringLiteral("toneFailure"));
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->adjustSize();
    if (window) {
        // Never over the displays: the prices of a running call stay in view.
        const QScreen* screen = window->window()->screen();
        box->move(PlaceClearOf(window->window()->frameGeometry(), box->frameGeometry().size(),
                               screen ? screen->availableGeometry() : QRect())
                      .topLeft());
    }
    box->show();
    return box;
}

}  // namespace calderin
