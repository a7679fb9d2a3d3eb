/*
 * Lets the dialer's export write one real record, then uses it as the pattern for the rest: the
 * file is read back, emptied and written again as the header and count changed copies. The fields
 * not replaced in the loop keep callAt(0)'s values.
 */
#include "tarvextestsupport/dialercallfile.h"

#include <orbly/callimport.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvex {

bool WriteDialerCallFile(const QString& path, qint64 count,
                         const std::function<CTarvexCallDetail(qint64)>& callAt) {
    QFile::remove(path);
    if (count <= 0 || !CTarvexImport().ExportCalderinCalls(callAt(0), path)) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    const QByteArray written = file.readAll();
    const qsizetype header = written.indexOf('\n') + 1;
    QJsonObject record = QJsonDocument::fromJson(written.mid(header)).object();
    QByteArray body = written.left(header);
    if (!file.resize(0)) return false;
    for (qint64 i = 0; i < count; ++i) {
        const CTarvexCallDetail call = callAt(i);
        record[QStringLiteral("to")] = call.GetTnTo();
        record[QStringLiteral("time")] = call.GetTime().toString("yyyy-MM-dd'T'HH:mm:ss");
        record[QStringLiteral("seconds")] = qint64(call.GetDurationSec());
        body += QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n';
        // Writes in pieces of about 4 MiB; the test for the last call sends the remainder, and the
        // header goes out with the first piece.
        if (body.size() >= (qsizetype(1) << 22) || i + 1 == count) {
            if (file.write(body) != body.size()) return false;
            body.clear();
        }
    }
    return file.flush();
}

}  // namespace tarvex
