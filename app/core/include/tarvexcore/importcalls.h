#pragma once
// Calls recorded by other programs (the dialer among them), brought into an invoice:
// where they come from (CallSources, the store's import, which tests replace), which
// of them belong to the invoice (FilterImportedCalls) and to which of its phone lines
// each goes (BindToLines).

#include <orbly/callimport.h>
#include <orbly/generator.h>
#include <orbly/invoice.h>

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <atomic>

class CRatingService;

namespace tarvex {

// The sources of recorded calls and their files: the store's CTarvexImport, or what a
// test installs.
class CallSources {
public:
    virtual ~CallSources() = default;
    virtual int GetImportFromTypeList(QStringList& names);
    virtual int HasSingleFile(const QString& source);
    // The source's calls appended to `calls` (CTarvexImport::ImportCalls), on the
    // import's worker: the number read or a negative code; *unreadable: the records that
    // could not be read. A stop request (may be null) ends the reading early. progress (may
    // be empty) is told how far through the file the reading has come (done of total: its
    // bytes read of its size), the last time when all of it is read.
    virtual int ReadCalls(CTarvexCallDetailHandler& calls, const QString& source,
                          const QString& path, const std::atomic<bool>* stop, int* unreadable,
                          const CallProgress& progress);
    // The same a part at a time (what an import reads): each part of the calls goes to
    // `take` as it is read (false from it ends the reading), and progress is told how far
    // the whole has come after each part was taken. Answers the calls read or a negative
    // code (the parts handed before are then to be forgotten). The store's reads the
    // dialer's file a part at a time, so that only what `take` keeps is held; by default
    // ReadCalls reads the whole, the first half of the way, and it is then handed on.
    using CallPart = CTarvexImport::CallPart;
    virtual int ReadCallsInParts(const QString& source, const QString& path,
                                 const std::atomic<bool>* stop, int* unreadable,
                                 const CallProgress& progress, const CallPart& take);
    virtual QString GetErrorMessage(int code);
    virtual QString GetDefaultPath(const QString& source);
    virtual QString GetDefaultFile(const QString& source);
    virtual QString GetDefaultExt(const QString& source);

    static CallSources& Get();
    static void Install(CallSources* sources);  // not owned; null: the store's

private:
    CTarvexImport m_import;
};

// What the filter asks of the rating service.
class ImportRating {
public:
    virtual ~ImportRating() = default;
    // 0 when the call makes a valid record that its own plan can rate (a call on the
    // placeholder plan of a user who does not know his plan is valid); else a negative
    // code.
    virtual int Rate(const CTarvexCallDetail& call) = 0;
    // The number without a dial-around prefix.
    virtual QString Remove10XXX(const QString& number) = 0;
};
// The rating service's answers: `service`'s (a job's, as installed when it started), else
// CRatingService::Get()'s.
class ServiceImportRating : public ImportRating {
public:
    explicit ServiceImportRating(CRatingService* service = nullptr) : m_service(service) {}
    int Rate(const CTarvexCallDetail& call) override;
    QString Remove10XXX(const QString& number) override;

private:
    CRatingService& Service() const;
    CRatingService* m_service;
};

// The imported calls left out, by reason (the box after the import names each).
struct ImportSkips {
    int outsidePeriod = 0;   // dated outside the invoice's billing period
    int noLine = 0;          // placed from no phone line of the invoice
    int duration = 0;        // no whole second, or longer than the duration fields take
    int notTenDigits = 0;    // called number not the ten digits of a US/Canada number
    int international = 0;   // international calls are not imported
    QMap<int, int> refused;  // refused by the rating service: its code, how many
    int otherDay = 0;        // typical day: placed on another day than `typicalDay`
    int unreadable = 0;      // records of the file that could not be read
    QDate typicalDay;
    int Total() const;
};

// The imported calls that belong to the invoice, in order: dated inside its billing
// period (day index 0 to days - 1), long distance, of the shape a typed call must have
// (CheckCallShape: a duration the fields take, ten digits once a dial-around prefix is
// off), rated; a call without a calling number first takes the values of the line
// `currentPhone`; dial-around prefixes are stripped from both numbers. Nothing without
// an invoice. Each call left out is counted in *skips (may be null). progress, when given,
// is told the calls looked at of all (a large import rates each call: the frame's long
// work says how far it has come). A stop request (may be null) ends the filter early.
CTarvexCallDetailHandler FilterImportedCalls(const CTarvexInvoice* invoice,
                                             const QString& currentPhone,
                                             const CTarvexCallDetailHandler& imported,
                                             ImportRating& rating, ImportSkips* skips = nullptr,
                                             const CallProgress& progress = {},
                                             const std::atomic<bool>* stop = nullptr);
// Each call given to the invoice's line that placed it: among the lines with the call's
// calling number (every line when it has none), the one that matches the call best,
// its plan counting before its customer class; the first of equal ones. The call then
// takes the line's number, plan, class and name; a call of no line is dropped (and
// counted in skips->noLine).
CTarvexCallDetailHandler BindToLines(const CTarvexInvoice* invoice,
                                     const CTarvexCallDetailHandler& passed,
                                     ImportSkips* skips = nullptr);
// The calls DropKnownCalls took out: those `held` has, and those an earlier imported
// call repeats. Counted in calls: an estimate row counts its calls a month.
struct KnownCalls {
    int inInvoice = 0;
    int inFile = 0;
};
// Takes out of `imported` every call that `held` or an earlier imported call already
// has: the same line and RecordedCallKey (number called, start and duration); a held
// estimate row made of recorded calls has each of their keys. A repeat counts in
// inFile, its first in inInvoice when held.
KnownCalls DropKnownCalls(CTarvexCallDetailHandler& imported, const CTarvexCallDetailHandler& held);

// The lines of the box after an import: how many of the `read` calls were left out,
// then each reason with how many (empty when none was).
QString SkippedCallsText(const ImportSkips& skips, int read);

// What an import of recorded calls did to the working calls.
struct ImportOutcome {
    int read = 0;          // calls the file held
    ImportSkips skips;     // left out by the filter, the lines and the typical day
    int imported = 0;      // calls that belong to the invoice (the typical day: to its day)
    KnownCalls known;      // repeats in the file, calls already held
    qint64 wouldHold = 0;  // refused at the bound: the calls the invoice would hold; else 0
    int added = 0;         // calls added (a row counts its calls)
};
// Recorded calls that belong to `invoice` (filtered and bound to its lines: `calls`) into
// `working`, the working calls of its fill style. The typical day keeps those placed on
// `typicalDay`. Then, before anything is condensed, the calls the file repeats and those
// `working` already holds (the calls an estimate row was made of among them) are left
// out, so that each recorded call counts once however often and in whatever order files
// are imported; the rough estimate condenses the rest into rows that keep their calls'
// keys, and every other call keeps its own (an imported call the user changed is still
// found held). Nothing is added when the invoice would then pass the call bound: the calls
// are taken in order and the first one with which the invoice would certainly pass it ends
// the import (imported, known and wouldHold then count up to that call). `outcome` brings
// what the reading counted (read, skips).
ImportOutcome AddRecordedCalls(const CTarvexInvoice& invoice, CTarvexCallDetailHandler& working,
                               CTarvexCallDetailHandler calls, const QDate& typicalDay,
                               ImportOutcome outcome = {});
// The box after an import that added calls or was refused: what was left out and why
// (empty when nothing was).
QString ImportOutcomeText(const ImportOutcome& outcome);

// What an import reads: the source's file (path; empty: the source's own) for the invoice
// as it was when the import began (a copy: its lines, period and fill style), the line on
// show giving its values to calls without a calling number, and what the calls are added
// to: the working calls of the entry screen (with its rows on show) and its typical day.
struct ImportRequest {
    QString source;
    QString path;
    CTarvexInvoice invoice;
    QString currentPhone;
    CTarvexCallDetailHandler working;
    QDate typicalDay;
};
// What it did: code, the source's negative code when the file could not be read (nothing
// else is set then); stopped: the user stopped it (nothing is set then); matching: the
// calls that belong to the invoice (filtered and bound to its lines); outcome: what was
// read, left out and added (AddRecordedCalls); working: the request's working calls with
// the calls added (when any were).
struct ImportRead {
    int code = 0;
    bool stopped = false;
    int matching = 0;
    ImportOutcome outcome;
    CTarvexCallDetailHandler working;
};
// The whole of an import but taking its result, on any thread (it touches nothing of the
// document): the recorded calls read a part at a time (CallSources::ReadCallsInParts), each
// part filtered (FilterImportedCalls), bound (BindToLines) and sorted out as
// AddRecordedCalls does (the typical day, the calls known) as it comes, so that only the
// calls the invoice can take are held and the reading ends once the call bound is certainly
// passed; then those calls added to a copy of the working calls (condensed into rows, or
// given their keys; joined; the bound counted). progress is told how far the whole has come
// from the first moment, each step through its own share, from inside it; all of it at the
// end. A stop request (may be null) is looked at inside and after each step: once it is
// set nothing is kept but `stopped`.
ImportRead ReadRecordedCalls(CallSources& sources, const ImportRequest& request,
                             ImportRating& rating, const CallProgress& progress = {},
                             const std::atomic<bool>* stop = nullptr);

}  // namespace tarvex
