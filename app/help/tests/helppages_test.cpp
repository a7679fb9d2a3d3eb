// The compiled-in help: the map reaches a page for every screen and command, every page
// loads with its title and links that resolve, and two pages as a reader sees them.

#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QtTest>

#include "tarvextesting/snapshot.h"

namespace {

// A file that cannot be opened gives an empty text, so a missing map shows up as missing ids in
// the tests.
QString resource(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The map as the program reads it: "<id> <page>", ids decimal or 0x hexadecimal.
QMap<unsigned, QString> helpMap() {
    QMap<unsigned, QString> map;
    for (const QString& raw : resource(QStringLiteral(":/help/map.txt")).split('\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList parts = line.split(QRegularExpression(QStringLiteral("\\s+")));
        bool ok = false;
        // Base 0 takes the number's prefix as C does: 0x for hexadecimal, but also a leading 0 for
        // octal, so "010" would be read as 8.
        const unsigned id = parts[0].toUInt(&ok, 0);
        // A line without exactly two parts is skipped without a failure, and a repeated id keeps
        // its last page.
        if (ok && parts.size() == 2) map.insert(id, parts[1]);
    }
    return map;
}

}  // namespace

class HelpPagesTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests. If the look cannot be pinned, Qt Test runs none of them.
    void initTestCase() {
        QString why;
        QVERIFY2(tarvex::pinSnapshotLook(&why), qPrintable(why));
    }
    void everyContextHasItsPage();
    void pagesLoadWithTitleAndLinks();
    void pagesAsShown();
};

// Context ids are a base plus a number: command 32771 is looked up as 0x18003 and dialog 149 as
// 0x20095. A new screen or command needs its number added here to be covered.
void HelpPagesTest::everyContextHasItsPage() {
    const QMap<unsigned, QString> map = helpMap();
    QCOMPARE(map.value(0), QStringLiteral("contents.html"));
    // Commands 32771-32782 (the frame's context on each screen) and the screens' dialogs.
    for (unsigned command = 32771; command <= 32782; ++command)
        QVERIFY2(map.contains(0x10000 + command), qPrintable(QString::number(command)));
    for (unsigned dialog : {149u, 151u, 159u, 165u, 166u, 169u, 171u, 177u, 178u, 179u, 182u, 183u,
                            184u, 104u, 227u, 228u})
        QVERIFY2(map.contains(0x20000 + dialog), qPrintable(QString::number(dialog)));
    QVERIFY(map.contains(0x20080));
    // Goes through the whole map, so an entry not named above must have its page too.
    for (const QString& page : map) QVERIFY2(QFile::exists(":/help/" + page), qPrintable(page));
}

void HelpPagesTest::pagesLoadWithTitleAndLinks() {
    const QStringList pages = QDir(QStringLiteral(":/help")).entryList({QStringLiteral("*.html")});
    QVERIFY(pages.size() >= 20);
    // Stops at "#" and ":", so "page.html#part" is checked as "page.html" and a link within the
    // page is passed over. A link with a scheme is cut to the scheme's name and fails, so pages
    // may link only to compiled-in files.
    const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)"));
    for (const QString& page : pages) {
        QTextBrowser browser;
        browser.setSource(QUrl(QStringLiteral("qrc:/help/") + page));
        // A page that does not load fails here, as it leaves the title empty.
        QVERIFY2(!browser.documentTitle().isEmpty(), qPrintable(page));
        QVERIFY2(browser.toPlainText().size() > 200, qPrintable(page));
        const QString html = resource(":/help/" + page);
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            QVERIFY2(QFile::exists(":/help/" + target), qPrintable(page + " -> " + target));
        }
    }
}

void HelpPagesTest::pagesAsShown() {
    for (const char* page : {"contents", "analysis"}) {
        QTextBrowser browser;
        // The size is fixed because the line breaks depend on the width; another size needs new
        // snapshots.
        browser.resize(560, 480);
        browser.setSource(QUrl(QStringLiteral("qrc:/help/%1.html").arg(page)));
        TARVEX_COMPARE_SNAPSHOT(tarvex::render(&browser), QStringLiteral("help_%1").arg(page));
    }
}

QTEST_MAIN(HelpPagesTest)
#include "helppages_test.moc"
