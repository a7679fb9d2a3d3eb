/*
 * Keeps the program's texts by number. The first LoadString reads them from the compiled-in
 * resource unless SetStringTable has supplied a table; both work on the same two statics, the
 * table and its loaded flag.
 */
#include "tarvexcore/stringtable.h"

#include <QFile>
#include <QStringList>

// The compiled-in table (and the credits) of this library, registered once before the
// first look (a resource in a static library is not registered by itself).
static void InitTexts() {
    // This macro cannot be used inside a namespace, so the function stands outside tarvex.
    Q_INIT_RESOURCE(TarvexTexts);
}

namespace tarvex {

namespace {
constexpr char kTablePath[] = ":/texts/strings.txt";
// The document template: its fields, the first being the program's name, split by "\n".
constexpr unsigned kDocumentTemplate = 128;

QMap<unsigned, QString>& Table() {
    static QMap<unsigned, QString> table;
    return table;
}
bool& Loaded() {
    static bool loaded = false;
    return loaded;
}

// One pass from left to right, so a doubled backslash before n gives a backslash and an n, not a
// line break. A lone backslash at the end is kept.
QString Unescape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar c = text[++i];
        if (c == 'n')
            out += '\n';
        else if (c == 't')
            out += '\t';
        else
            out += c;
    }
    return out;
}
}  // namespace

// Lines without a leading number are skipped, a repeated number keeps its last text, and a number
// alone gets an empty text.
QMap<unsigned, QString> ParseStringTable(const QString& text) {
    QMap<unsigned, QString> table;
    for (const QString& raw : text.split('\n')) {
        QString line = raw;
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty() || line.startsWith('#')) continue;
        const int space = line.indexOf(' ');
        bool ok = false;
        const unsigned id = line.left(space < 0 ? line.size() : space).toUInt(&ok);
        if (!ok) continue;
        table.insert(id, space < 0 ? QString() : Unescape(line.mid(space + 1)));
    }
    return table;
}

void SetStringTable(const QMap<unsigned, QString>& table) {
    Table() = table;
    // An empty table clears the flag, so the next LoadString reads the resource again.
    Loaded() = !table.isEmpty();
}

QString LoadString(unsigned id) {
    if (!Loaded()) {
        static const bool registered = (InitTexts(), true);
        static_cast<void>(registered);
        QFile file(QString::fromLatin1(kTablePath));
        if (file.open(QIODevice::ReadOnly))
            Table() = ParseStringTable(QString::fromUtf8(file.readAll()));
        // Set even if the file did not open: it is not tried again, and unknown numbers give an
        // empty string.
        Loaded() = true;
    }
    return Table().value(id);
}

QString ProgramName() {
    return LoadString(kDocumentTemplate).section(QLatin1Char('\n'), 0, 0);
}

QString LoadToolTip(unsigned id) {
    QString text = LoadString(id);
    return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

}  // namespace tarvex
