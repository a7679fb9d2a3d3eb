#include "helpwindow.h"

#include <grendal/layout.h>

#include <QApplication>
#include <QFile>
#include <QKeySequence>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QWindow>
#include <algorithm>

namespace tarvex {

namespace {
constexpr char kMapPath[] = ":/help/map.txt";
const QString kContents = QStringLiteral("contents.html");
}  // namespace

QMap<unsigned, QString> ParseHelpMap(const QString& text) {
    QMap<unsigned, QString> map;
    for (QString line : text.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList parts = line.split(QRegularExpression(QStringLiteral("\\s+")));
        if (parts.size() < 2) continue;
        bool ok = false;
        const unsigned id = parts[0].toUInt(&ok, 0);
        if (ok) map.insert(id, parts[1]);
    }
    return map;
}

HelpWindow::HelpWindow() {
    QFile file(QString::fromLatin1(kMapPath));
    if (file.open(QIODevice::ReadOnly)) m_map = ParseHelpMap(QString::fromUtf8(file.readAll()));
}

HelpWindow::~HelpWindow() {
    delete m_browser.data();
}

namespace {
// Keeps a window whole on its screen once the window manager has framed it. Placed before
// it shows, the window was reckoned with a frame like the asking window's; its own (a
// resizable window's border and handle) may be larger, and it ran off the screen's edge.
class KeepWholeOnceFramed : public QObject {
public:
    explicit KeepWholeOnceFramed(QWidget* window) : QObject(window), m_window(window) {
        if (QWindow* handle = window->windowHandle()) handle->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && m_window->isVisible()) {
            watched->removeEventFilter(this);
            HelpWindow::FitOnScreen(m_window);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_window;
};
}  // namespace

void HelpWindow::FitOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) return;
    const QRect bounds = screen->availableGeometry();
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    const QSize frame = outer.size() - inner.size();
    // Smaller where the screen cannot hold the whole, then moved inside it.
    const QSize size = inner.size().boundedTo(bounds.size() - frame);
    if (size != inner.size()) window->resize(size);
    const QSize whole = size + frame;
    const QPoint at(std::clamp(outer.left(), bounds.left(), bounds.right() + 1 - whole.width()),
                    std::clamp(outer.top(), bounds.top(), bounds.bottom() + 1 - whole.height()));
    if (at != outer.topLeft()) window->move(at);
}

QString HelpWindow::PageFor(unsigned contextId) const {
    const QString page = m_map.value(contextId, m_map.value(kHelpContents, kContents));
    return QStringLiteral("qrc:/help/") + page;
}

void HelpWindow::PlaceBesideProgram(QWidget* window) {
    // Beside the window it was asked from (the program's frame, a dialog), where the screen
    // has room; else where it covers that window least.
    const QWidget* over = QApplication::activeModalWidget();
    if (!over) over = QApplication::activeWindow();
    if (!over || over == window) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window && w->isVisible() && w->windowType() == Qt::Window &&
                !w->parentWidget()) {
                over = w;
                break;
            }
    }
    if (!over) return;
    QScreen* screen = over->screen();
    const QRect bounds = screen ? screen->availableGeometry() : QRect();
    const QRect frame = over->frameGeometry();
    constexpr int kGap = 8, kNarrowest = 320;
    // The window's own title bar is not known before it shows: the asking window's stands
    // in, so that the whole window, title bar and all, stays on the screen.
    const int titleBar = std::max(0, frame.height() - over->height());
    if (!bounds.isEmpty() && window->height() + titleBar > bounds.height())
        window->resize(window->width(), bounds.height() - titleBar);
    const QSize whole(window->width(), window->height() + titleBar);
    const QRect wanted(QPoint(frame.right() + 1, frame.top()), whole);
    const QRect placed = grendal::PlaceBeside(wanted, frame, bounds, kGap);
    if (!placed.intersects(frame) || bounds.isEmpty()) {
        window->move(placed.topLeft());
        return;
    }
    // No side holds the whole window: it goes, narrower, beside the window on the side with
    // more room, where that room is wide enough to read in.
    const int right = bounds.right() - frame.right() - kGap;
    const int left = frame.left() - bounds.left() - kGap;
    const int room = std::max(left, right);
    if (room < kNarrowest) {
        window->move(placed.topLeft());
        return;
    }
    const int width = std::min(room, window->width());
    const int height = window->height();
    const int x = right >= left ? frame.right() + 1 + kGap : frame.left() - kGap - width;
    // (In the window's own coordinates: its title bar above.)
    const int y =
        std::clamp(frame.top() + titleBar, bounds.top() + titleBar, bounds.bottom() + 1 - height);
    window->setGeometry(x, y, width, height);
}

void HelpWindow::ShowHelp(unsigned contextId) {
    // Asked from a modal dialog, the window belongs to that dialog, so that it can be
    // read and scrolled while the dialog waits (and it closes with the dialog).
    QWidget* owner = QApplication::activeModalWidget();
    if (m_browser && m_browser->parentWidget() != owner) delete m_browser.data();
    if (!m_browser) {
        m_browser = new QTextBrowser(owner);
        m_browser->setWindowFlag(Qt::Window);
        m_browser->setAttribute(Qt::WA_DeleteOnClose, false);
        m_browser->setWindowTitle(QStringLiteral("Tarvex!Ovra Help"));
        m_browser->setOpenExternalLinks(false);
        m_browser->resize(560, 480);
        // Closed from the keyboard as a window of its own is: Esc or Ctrl+W.
        for (const QKeySequence& key :
             {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
            auto* shortcut = new QShortcut(key, m_browser);
            QObject::connect(shortcut, &QShortcut::activated, m_browser.data(), &QWidget::close);
        }
    }
    m_browser->setSource(QUrl(PageFor(contextId)));
    if (!m_browser->isVisible()) {
        PlaceBesideProgram(m_browser);
        m_browser->winId();  // its window exists, to be watched as it shows
        new KeepWholeOnceFramed(m_browser);
    }
    m_browser->show();
    m_browser->raise();
    m_browser->activateWindow();
}

}  // namespace tarvex
