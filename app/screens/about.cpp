/*
 * Paints the picture, the version line and, once started, a band of moving credit lines straight
 * onto the dialog. Two hidden child widgets only lend their rectangles to the painting. The first
 * press of the button starts a timer and renames the button; from then on each tick moves m_offset
 * on by one and asks for a repaint, and paintEvent works out every line's place from that offset.
 * The next press closes the dialog.
 */
#include "screens/about.h"

#include <orbly/document.h>

#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QTimerEvent>

#include "mainframe.h"
#include "paint3d.h"

using namespace tarvex;

namespace {
constexpr int kCreditsTimerMs = 100;
constexpr char kCreditsPath[] = ":/texts/credits.txt";
}  // namespace

namespace tarvex {
// A negative version counts as 0. 12.5 becomes "12.5000", seven characters, and is filled with
// zeros on the left to nine: "0012.5000".
QString AboutVersionLine(double dataVersion) {
    // "%09.4f", printed without the C library, whose decimal point follows the user's
    // locale once a toolkit has set it.
    QString number = QString::number(qMax(0.0, dataVersion), 'f', 4);
    if (number.size() < 9) number = number.rightJustified(9, '0');
    return QStringLiteral("Tarvex!Ovra: 2.03 Update: e%1v").arg(number);
}
}  // namespace tarvex

// Blank lines and lines that start with # are left out. If the resource does not open, the list is
// empty and the band stays white.
QStringList AboutDialog::CreditLines() {
    QFile file(QString::fromLatin1(kCreditsPath));
    QStringList lines;
    if (file.open(QIODevice::ReadOnly))
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
            if (!line.trimmed().isEmpty() && !line.startsWith('#')) lines.append(line.trimmed());
    return lines;
}

AboutDialog::AboutDialog(QWidget* parent, double dataVersion)
    : QDialog(parent), m_picture(140), m_lines(CreditLines()), m_dataVersion(dataVersion) {
    setWindowTitle(QStringLiteral("About Tarvex!Ovra"));
    // A negative version means none was given: the parent frame's document is asked, and without
    // one the line shows 0.
    if (m_dataVersion < 0)
        if (auto* frame = qobject_cast<CMainFrame*>(parent); frame && frame->GetDocument())
            m_dataVersion = frame->GetDocument()->GetDataVersion();
    if (m_dataVersion < 0) m_dataVersion = 0;
    // Without a picture the dialog takes a fixed size, so the controls placed from the right and
    // bottom edges still fit.
    const QSize size =
        m_picture.IsNull() ? QSize(443, 323) : QSize(m_picture.Width(), m_picture.Height());
    setFixedSize(size);
    m_credits = new QWidget(this);
    m_credits->setGeometry(28, 146, 387, 94);  // over the three cards of the picture
    m_credits->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_credits->hide();
    m_version = new QWidget(this);
    m_version->setGeometry(10, size.height() - 60, size.width() - 20, 22);
    m_version->hide();
    m_button = new QPushButton(QStringLiteral("More Info..."), this);
    m_button->setGeometry(size.width() - 104, size.height() - 34, 92, 26);
    m_button->setDefault(true);
    connect(m_button, &QPushButton::clicked, this, &AboutDialog::OnOK);
}

QString AboutDialog::ButtonText() const {
    return m_button->text();
}

QRect AboutDialog::CreditsArea() const {
    return m_credits->geometry();
}

void AboutDialog::OnOK() {
    // The button's text is the state: anything but "OK" means that the credits have not started. A
    // change of that text must be made in both places.
    if (m_button->text() != QLatin1String("OK")) {
        m_timer = startTimer(kCreditsTimerMs);
        m_offset = 1;
        update(m_credits->geometry());
        m_button->setText(QStringLiteral("OK"));
        return;
    }
    accept();
}

void AboutDialog::Tick() {
    update(m_credits->geometry().adjusted(2, 2, -2, -2));
    ++m_offset;
}

void AboutDialog::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer) Tick();
}

void AboutDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_picture.IsNull())
        m_picture.Paint(painter);
    else
        painter.fillRect(rect(), Qt::white);
    QFont base = font();
    if (m_offset > 0) {
        const QRect area = m_credits->geometry().adjusted(2, 2, -2, -2);
        painter.fillRect(area, Qt::white);
        painter.save();
        painter.setClipRect(area);
        // Offset 1 puts the first line one pixel above the top of the area; each tick lifts the
        // whole text by one more.
        int y = area.top() - m_offset;
        bool drawn = false;
        for (const QString& line : m_lines) {
            QFont f = base;
            // The first character picks the font, and line.mid(1) leaves it out of the drawn text.
            const QChar kind = line.isEmpty() ? QChar('t') : line[0];
            if (kind == 'T') {
                f.setBold(true);
                f.setPixelSize(QFontInfo(base).pixelSize() * 2);
            } else if (kind == 'h') {
                f.setBold(true);
            }
            painter.setFont(f);
            const int h = QFontMetrics(f).height();
            const QRect r(area.left(), y, area.width(), h);
            if (r.bottom() >= area.top() && r.top() <= area.bottom()) {
                painter.setPen(Qt::black);
                painter.drawText(r, Qt::AlignHCenter | Qt::AlignTop, line.mid(1));
                drawn = true;
            }
            y += h;
        }
        painter.restore();
        if (!drawn && m_offset > 10) m_offset = 1;  // scroll in again from below
        DrawDouble3dRect(painter, m_credits->geometry(), QColor(0xC0, 0xC0, 0xC0), Qt::white,
                         Qt::black, QColor(0xE0, 0xE0, 0xE0));
    }
    painter.setFont(base);
    painter.setPen(Qt::black);
    painter.drawText(m_version->geometry(), Qt::AlignHCenter | Qt::AlignBottom,
                     AboutVersionLine(m_dataVersion));
}
