#include "savefailures.h"

#include <orbly/invoice.h>

#include "stringtable.h"
#include "tarvexshared/modalboxes.h"

namespace tarvex {

namespace {
const QString kTitle = QStringLiteral("Tarvex!Ovra");
}  // namespace

QString SaveFailureLines(const QList<OrblyFileFailure>& failures) {
    QString text;
    for (const OrblyFileFailure& failure : failures) {
        text += failure.what.isEmpty() ? LoadString(61301) : LoadString(61300).arg(failure.what);
        text += QLatin1Char('\n');
        if (!failure.path.isEmpty())
            text += failure.path + QStringLiteral(": ") + failure.reason + QLatin1Char('\n');
    }
    return text;
}

bool ReportSaveFailures(QWidget* owner, const QList<OrblyFileFailure>& failures) {
    if (failures.isEmpty()) return true;
    ModalBoxes::Get().Message(owner, SaveFailureLines(failures) + LoadString(61302), kTitle,
                              MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool SaveInvoice(CTarvexInvoiceHandler& invoices, int index, QWidget* owner) {
    QList<OrblyFileFailure> failures;
    invoices.Save(index, &failures);
    return ReportSaveFailures(owner, failures);
}

bool AskRetryFailedSave(const QList<OrblyFileFailure>& failures) {
    return ModalBoxes::Get().Message(nullptr, SaveFailureLines(failures) + LoadString(61303),
                                     kTitle, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

}  // namespace tarvex
