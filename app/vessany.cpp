/*
 * Locates the text file and parses it into a version and texts stored by block id. Load hands the
 * bytes it read to Parse, which first clears the results of an earlier call. ReadVersion gets the
 * version alone, without storing anything. A path given to SetPath is held in one static string
 * for the whole process, and Path prefers it to the installation's file until it is set empty.
 */
#include "vessany.h"

#include <orbly/readfile.h>

#include "tarvexshared/installation.h"

namespace tarvex {

namespace {
QString& ChosenPath() {
    static QString path;
    return path;
}
}  // namespace

QString VessanyLibrary::Path() {
    if (!ChosenPath().isEmpty()) return ChosenPath();
    return installation::DataFilePath(FileName());
}

void VessanyLibrary::SetPath(const QString& path) {
    ChosenPath() = path;
}

bool VessanyLibrary::Load(const QString& path, QString* why) {
    QByteArray bytes;
    m_read = OrblyReadFile(path, bytes, why);
    m_loaded = m_read == OrblyFileRead::Read && Parse(QString::fromUtf8(bytes));
    return m_loaded;
}

bool VessanyLibrary::Parse(const QString& text) {
    m_version.clear();
    m_texts.clear();
    const QStringList lines = text.split('\n');
    int i = 0;
    while (i < lines.size() && lines[i].trimmed().isEmpty()) ++i;
    if (i < lines.size() && lines[i].trimmed().startsWith(QLatin1String("version "))) {
        m_version = lines[i].trimmed().mid(8).trimmed();
        ++i;
    }
    bool inBlock = false;
    unsigned id = 0;
    QStringList block;
    // Stores the open block, if any. It runs at each new block line and once after the loop, since
    // nothing marks the end of the last block.
    auto flush = [&] {
        if (inBlock) m_texts.insert(id, block.join('\n'));
        block.clear();
    };
    for (; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith('\r')) line.chop(1);
        if (line.startsWith('@') && !line.startsWith(QLatin1String("@@"))) {
            bool ok = false;
            // Without a valid number the line falls through and stays text of the current block.
            const unsigned next = line.mid(1).trimmed().toUInt(&ok);
            if (ok) {
                flush();
                id = next;
                inBlock = true;
                continue;
            }
        }
        if (line.startsWith(QLatin1String("@@"))) line.remove(0, 1);
        if (inBlock) block.append(line);
    }
    // The file's last line break ends the last block's text, not a line of it.
    if (inBlock && !block.isEmpty() && block.last().isEmpty() && text.endsWith('\n'))
        block.removeLast();
    flush();
    return true;
}

QString VessanyLibrary::ReadVersion(const QString& path) {
    QByteArray bytes;
    if (OrblyReadFile(path, bytes) != OrblyFileRead::Read) return QString();
    // The first non-blank line decides, sought within 64 KiB and 20 lines.
    const QList<QByteArray> lines = bytes.left(64 * 1024).split('\n');
    for (qsizetype n = 0; n < 20 && n < lines.size(); ++n) {
        const QString line = QString::fromUtf8(lines[n]).trimmed();
        if (line.isEmpty()) continue;
        return line.startsWith(QLatin1String("version ")) ? line.mid(8).trimmed() : QString();
    }
    return QString();
}

}  // namespace tarvex
