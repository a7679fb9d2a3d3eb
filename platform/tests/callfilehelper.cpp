// Helper process of the call-file tests:
//   orbly_callfile_helper write <file> <count> <tag>   appends <count> calls
//   orbly_callfile_helper read <file> <rounds>          reads the file again and again
// A reader fails (exit 1) on any read error, on a record that is not whole or
// when the number of calls ever goes down.
#include <orbly/callimport.h>

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5 && args.size() != 4) return 2;
    CTarvexImport import;
    const QString path = args.at(2);
    if (args.at(1) == QLatin1String("write") && args.size() == 5) {
        const int count = args.at(3).toInt();
        for (int k = 0; k < count; ++k) {
            CTarvexCallDetail call;
            call.SetTnTo(QStringLiteral("%1-%2").arg(args.at(4)).arg(k));
            call.SetTnFrom(QStringLiteral("2125550100"));
            call.SetUserPlan(
                QString(200, QLatin1Char('p')));  // long records make torn writes likelier
            call.SetDurationSec(static_cast<unsigned>(k + 1));
            call.SetTime(QDateTime::currentDateTime());
            if (!import.ExportCalderinCalls(call, path)) return 1;
        }
        return 0;
    }
    if (args.at(1) == QLatin1String("read")) {
        const int rounds = args.at(3).toInt();
        int last = 0;
        for (int r = 0; r < rounds; ++r) {
            CTarvexCallDetailHandler calls;
            if (import.ImportCalderinCalls(calls, path) != 0) return 1;
            for (const CTarvexCallDetail& c : calls.Calls())
                if (c.GetDurationSec() == 0 || c.GetUserPlan().size() != 200) return 1;
            if (calls.GetSize() < last) return 1;
            last = calls.GetSize();
        }
        std::printf("%d\n", last);
        return 0;
    }
    return 2;
}
