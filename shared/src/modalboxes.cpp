#include "tarvexshared/modalboxes.h"

#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace tarvex {

namespace {
RealModalBoxes g_realBoxes;
ModalBoxes* g_boxes = nullptr;
RealModalBoxes::CustomRunner g_customRunner = nullptr;

QMessageBox::Icon IconOf(unsigned type) {
    switch (type & 0xF0) {
        case MB_ICONHAND:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}
constexpr int kTitleBarExtras = 90;  // pixels of a title bar that are not its title
// `text` with each word wider than `width` (a name of 64 letters without a blank) free to
// break after any of its characters, where its line ends.
QString BreakWideWords(const QString& text, const QFontMetrics& metrics, int width) {
    QString out, word;
    auto flush = [&] {
        const bool wide = metrics.horizontalAdvance(word) > width;
        for (qsizetype i = 0; i < word.size(); ++i) {
            out += word[i];
            if (wide && !word[i].isHighSurrogate() && i + 1 < word.size()) out += QChar(0x200B);
        }
        word.clear();
    };
    for (const QChar c : text) {
        if (c.isSpace()) {
            flush();
            out += c;
        } else {
            word += c;
        }
    }
    flush();
    return out;
}
// Our texts carry their own line breaks, and a message box wraps any text wider than
// about 500 pixels once more ("...based" / "solely"). Let the text be as wide as its
// longest line, within three quarters of the screen, so that only what is wider wraps.
void KeepOwnLineBreaks(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label) return;
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& line : box.text().split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    // Nor is the box narrower than its title ("Unabl...e call"): the title bar
    // also holds the window's icon and buttons, in a bolder font.
    QFont titleFont = label->font();
    titleFont.setBold(true);
    widest = qMax(widest, QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) * 5 / 4 +
                              kTitleBarExtras);
    const QScreen* screen = box.screen();
    const int limit = screen ? screen->availableGeometry().width() * 3 / 4 : 800;
    const int width = qMin(widest + 2, limit);
    label->setMinimumWidth(width);
    // A word no line can hold is broken, not cut at the label's edge.
    const QString broken = BreakWideWords(box.text(), metrics, width);
    if (broken != box.text()) {
        label->setText(broken);
        label->setWordWrap(true);
    }
}

// The widest a message box makes itself: when shown, and on every layout request, it
// sizes itself to its layout, to at most this width (800 pixels on a screen 1280 wide,
// the whole screen on one of 1024 or less), and cuts what is wider.
int BoxWidthLimit(const QWidget& box) {
    const QScreen* screen = box.screen();
    const int width = screen ? screen->availableGeometry().width() : 1280;
    return width <= 1024 ? width : qMin(width - 480, 1000);
}

// A message box holds its text whole: a label that KeepOwnLineBreaks made wider than the
// box may grow gives up the excess and wraps there instead. The excess is measured
// against that limit, never against the box's present width: under a window manager a
// layout request can come before the box is shown, while the window still has a small
// first size, and the label was squeezed to a sliver (a box some 120 pixels wide, its
// text and title cut; now and then, as the events fell).
class WholeTextMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) FitLabel();
        return QMessageBox::event(event);  // a layout request sizes the box
    }
    void showEvent(QShowEvent* event) override {
        FitLabel();
        QMessageBox::showEvent(event);
    }

private:
    void FitLabel() {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!label || !layout()) return;
        const int excess = layout()->totalMinimumSize().width() - BoxWidthLimit(*this);
        if (excess <= 0 || label->minimumWidth() == 0) return;
        label->setWordWrap(true);
        label->setMinimumWidth(qMax(0, label->minimumWidth() - excess));
    }
};
}  // namespace

ModalBoxes& ModalBoxes::Get() {
    return g_boxes ? *g_boxes : g_realBoxes;
}

void ModalBoxes::Install(ModalBoxes* boxes) {
    g_boxes = boxes;
}

int RealModalBoxes::Message(QWidget* parent, const QString& text, const QString& title,
                            unsigned type) {
    WholeTextMessageBox box(IconOf(type), title, text, QMessageBox::NoButton, parent);
    KeepOwnLineBreaks(box);
    struct Choice {
        QMessageBox::StandardButton button;
        int answer;
    };
    QList<Choice> choices;
    switch (type & 0x0F) {
        case MB_OKCANCEL:
            choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_YESNOCANCEL:
            choices = {{QMessageBox::Yes, IDYES},
                       {QMessageBox::No, IDNO},
                       {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_YESNO:
            choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
            break;
        default:
            choices = {{QMessageBox::Ok, IDOK}};
            break;
    }
    for (const Choice& c : choices) box.addButton(c.button);
    const qsizetype defaultAt = (type >> 8) & 0x0F;
    box.setDefaultButton(choices.value(defaultAt, choices.first()).button);
    box.exec();
    const auto pressed = box.standardButton(box.clickedButton());
    for (const Choice& c : choices)
        if (c.button == pressed) return c.answer;
    // Closed without a button: Cancel where there is one, else the last button's answer.
    for (const Choice& c : choices)
        if (c.answer == IDCANCEL) return IDCANCEL;
    return choices.size() == 1 ? IDOK : IDNO;
}

unsigned RealModalBoxes::Custom(QWidget* parent, CustomBox& box) {
    if (g_customRunner) return g_customRunner(parent, box);
    WholeTextMessageBox message(IconOf(static_cast<unsigned>(box.type)), box.title, box.text,
                                QMessageBox::NoButton, parent);
    KeepOwnLineBreaks(message);
    QList<QPair<QAbstractButton*, unsigned>> buttons;
    for (int i = 0; i < 4; ++i)
        if (!box.buttonNames[i].isEmpty())
            buttons.append(
                {message.addButton(box.buttonNames[i], QMessageBox::AcceptRole), box.buttonIds[i]});
    message.exec();
    for (const auto& b : buttons)
        if (b.first == message.clickedButton()) return b.second;
    return 2;
}

int RealModalBoxes::Dialog(QDialog& dialog, const QString&) {
    return dialog.exec();
}

void RealModalBoxes::SetCustomRunner(CustomRunner runner) {
    g_customRunner = runner;
}

}  // namespace tarvex
