#include "helpwindow.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>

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

QString HelpWindow::PageFor(unsigned contextId) const {
    const QString page = m_map.value(contextId, m_map.value(kHelpContents, kContents));
    return QStringLiteral("qrc:/help/") + page;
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
    }
    m_browser->setSource(QUrl(PageFor(contextId)));
    m_browser->show();
    m_browser->raise();
    m_browser->activateWindow();
}

}  // namespace tarvex
