#include "savefailures.h"

#include <orbly/document.h>
#include <orbly/invoice.h>

#include <algorithm>

#include "tarvexcore/stringtable.h"
#include "tarvexshared/modalboxes.h"

namespace tarvex {

namespace {

// The files whose failed save the user has been told of (user-interface thread only).
QList<OrblyFileFailure> g_said;

bool SameFile(const OrblyFileFailure& a, const OrblyFileFailure& b) {
    return a.path == b.path && a.what == b.what;
}

// "<path>: <reason>", a line each.
QString FileLines(const QList<OrblyFileFailure>& files) {
    QString text;
    for (const OrblyFileFailure& file : files)
        text += file.path + QStringLiteral(": ") + file.reason + QLatin1Char('\n');
    return text;
}
// The first files a line each, then how many more: a box stays on the screen.
QString ShortFileList(const QList<OrblyFileFailure>& files) {
    constexpr qsizetype kShown = 10;
    if (files.size() <= kShown) return FileLines(files);
    return FileLines(files.first(kShown)) + LoadString(61318).arg(files.size() - kShown) +
           QLatin1Char('\n');
}
}  // namespace

QString SaveFailureLines(const QList<OrblyFileFailure>& failures) {
    QString text;
    for (const OrblyFileFailure& failure : failures) {
        text += failure.what.isEmpty() ? LoadString(61301) : LoadString(61300).arg(failure.what);
        text += QLatin1Char('\n');
        if (!failure.path.isEmpty()) text += FileLines({failure});
    }
    return text;
}

QString SaveFailureAdvice(const QList<OrblyFileFailure>& failures) {
    const auto tooLarge = [](const OrblyFileFailure& f) { return f.tooLarge; };
    QStringList advice;
    // A retry writes a file that failed for the system's reasons; one too large for its
    // file waits until the user makes it smaller.
    if (!std::all_of(failures.cbegin(), failures.cend(), tooLarge)) advice << LoadString(61302);
    if (std::any_of(failures.cbegin(), failures.cend(), tooLarge)) advice << LoadString(61440);
    return advice.join(QLatin1Char('\n'));
}

bool ReportSaveFailures(QWidget* owner, const QList<OrblyFileFailure>& failures) {
    if (failures.isEmpty()) return true;
    ModalBoxes::Get().Message(owner,
                              SaveFailureLines(failures) + '\n' + SaveFailureAdvice(failures),
                              ProgramName(), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void ReportDeleteFailures(QWidget* owner, const QList<OrblyFileFailure>& failures) {
    for (const OrblyFileFailure& failure : failures)
        ModalBoxes::Get().Message(
            owner,
            LoadString(61316).arg(failure.what) + FileLines({failure}) + '\n' + LoadString(61317),
            ProgramName(), MB_OK | MB_ICONEXCLAMATION);
}

bool RetryAndReportSave(CTarvexDoc* document, QList<OrblyFileFailure> failures, QWidget* owner) {
    if (document) {
        QList<OrblyFileFailure> earlier;  // what earlier saves could not write
        document->SaveUnsaved(&earlier);
        for (const OrblyFileFailure& failure : earlier)  // a file is named once
            if (std::none_of(failures.cbegin(), failures.cend(),
                             [&](const OrblyFileFailure& f) { return SameFile(f, failure); }))
                failures.append(failure);
    }
    // Every unsaved file was tried: what fails now is the whole list, and only what was
    // not said already (or was written since) is new to the user.
    QList<OrblyFileFailure> fresh;
    for (const OrblyFileFailure& failure : failures)
        if (std::none_of(g_said.cbegin(), g_said.cend(), [&](const OrblyFileFailure& f) {
                return SameFile(f, failure) && f.reason == failure.reason;
            }))
            fresh.append(failure);
    if (document)
        g_said = failures;
    else
        g_said += fresh;
    if (document) ReportKeptFiles(owner, document->GetInvoiceHandler().TakeKeptFiles());
    ReportSaveFailures(owner, fresh);
    return failures.isEmpty();
}

QString KeptFilesText(const QList<OrblyKeptFile>& kept) {
    QStringList paragraphs;
    for (const OrblyKeptFile& file : kept)
        paragraphs << LoadString(61336).arg(file.what, file.keptAs);
    return paragraphs.join(QStringLiteral("\n\n"));
}

void ReportKeptFiles(QWidget* owner, const QList<OrblyKeptFile>& kept) {
    if (kept.isEmpty()) return;
    ModalBoxes::Get().Message(owner, KeptFilesText(kept), ProgramName(),
                              MB_OK | MB_ICONINFORMATION);
}

bool SaveInvoice(CTarvexDoc& document, int index, QWidget* owner) {
    QList<OrblyFileFailure> failures;
    document.GetInvoiceHandler().Save(index, &failures);
    return RetryAndReportSave(&document, failures, owner);
}

void AskAboutFailedInvoiceFiles(QWidget* owner, CTarvexInvoiceHandler& invoices,
                                QList<unsigned>& failed) {
    const int answer = ModalBoxes::Get().Message(
        owner,
        LoadString(61323) + QStringLiteral("\n\n") +
            ShortFileList(invoices.DescribeFailedFiles(failed)) + QLatin1Char('\n') +
            LoadString(61304),
        QStringLiteral("Invalid invoice files"), MB_YESNO | MB_ICONQUESTION);
    QList<OrblyFileFailure> notMoved;
    invoices.RemoveAt(failed, answer == IDYES ? 1 : 0, &notMoved);
    if (!notMoved.isEmpty())
        ModalBoxes::Get().Message(owner,
                                  LoadString(61305) + FileLines(notMoved) + LoadString(61306),
                                  ProgramName(), MB_OK | MB_ICONEXCLAMATION);
}

bool AskRetryFailedSave(const QList<OrblyFileFailure>& failures) {
    // Trying again cannot write files too large for the readers: with only those left,
    // the user is told, not asked.
    if (std::all_of(failures.cbegin(), failures.cend(),
                    [](const OrblyFileFailure& f) { return f.tooLarge; })) {
        ModalBoxes::Get().Message(nullptr, SaveFailureLines(failures) + '\n' + LoadString(61441),
                                  ProgramName(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return ModalBoxes::Get().Message(nullptr, SaveFailureLines(failures) + '\n' + LoadString(61303),
                                     ProgramName(), MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

}  // namespace tarvex
