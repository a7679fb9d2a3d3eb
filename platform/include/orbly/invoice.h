#pragma once

#include <orbly/calldetail.h>
#include <orbly/datafolder.h>
#include <orbly/phone.h>

#include <QDate>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <memory>
#include <vector>

// How the user enters the calls of an invoice.
enum InvoiceFillStyle { FillRoughEstimate = 0, FillTypicalDay = 1, FillAllCalls = 2 };

// One phone bill: its billing period (ending the day before the "as of" date),
// its totals, its own copy of the phone lines it covers, the calls entered for
// each fill style (kept apart) and the calls generated from them for analysis.
// Dates pass as month, day and four-digit year; the year 1970 means "no date"
// (read back as 1/1/1970). A fill-style argument of -1 means the current style.
class CTarvexInvoice {
public:
    CTarvexInvoice() = default;
    virtual ~CTarvexInvoice() = default;
    CTarvexInvoice(const CTarvexInvoice&) = default;
    CTarvexInvoice& operator=(const CTarvexInvoice&) = default;

    QString GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    int GetInvoiceType() const { return m_fillStyle; }  // InvoiceFillStyle
    void SetInvoiceType(int fillStyle);

    void GetDateAsOf(int& month, int& day, int& year) const;
    void SetDateAsOf(int month, int day, int year);
    QDate GetDateAsOf() const { return m_dateAsOf; }  // null when none
    void GetSampleDayDate(int& month, int& day, int& year) const;
    void SetSampleDayDate(int month, int day, int year);

    double GetLdTotalCharges() const { return m_ldTotal; }
    void SetLdTotalCharges(double dollars) { m_ldTotal = dollars; }
    double GetIntlTotalCharges() const { return m_intlTotal; }
    void SetIntlTotalCharges(double dollars) { m_intlTotal = dollars; }

    CTarvexPhoneHandler GetPhoneHandler() const { return m_phones; }
    void SetPhoneHandler(const CTarvexPhoneHandler& phones) { m_phones = phones; }

    // Entered calls of one fill style, replaced whole. Emptying the calls of the
    // current style also empties the generated calls, which came from them.
    CTarvexCallDetailHandler GetCallDetailHandler(int fillStyle = -1) const;
    void SetCallDetailHandler(const CTarvexCallDetailHandler& calls, int fillStyle = -1);
    int GetNumberOfCalls(int fillStyle = -1) const;

    // Generated calls: all of them, or those of one phone line (by line name).
    CTarvexCallDetailHandler GetGeneratedCallDetailHandler(
        const QString& lineName = QString()) const;
    void SetGeneratedCallDetailHandler(const CTarvexCallDetailHandler& calls) {
        m_generated = calls;
    }
    int GetNumberOfGeneratedCalls() const { return m_generated.GetSize(); }  // 0: not built

    // Number of the invoice's file (0 until first saved); kept across renames.
    unsigned GetFileNumber() const { return m_fileNumber; }

    bool operator==(const CTarvexInvoice&) const = default;

private:
    friend class CTarvexInvoiceHandler;
    friend struct InvoiceCodec;
    int StyleIndex(int fillStyle) const;

    QString m_name;
    int m_fillStyle = FillRoughEstimate;
    QDate m_dateAsOf;
    QDate m_sampleDay;
    double m_ldTotal = 0.0;
    double m_intlTotal = 0.0;
    CTarvexPhoneHandler m_phones;
    CTarvexCallDetailHandler m_entered[3];
    CTarvexCallDetailHandler m_generated;
    unsigned m_fileNumber = 0;
};

// The user's invoices, one file each ("invoice-<number>.json" in the data
// folder, named by a number that never changes, not by the invoice's name).
// Every invoice keeps its address while others are added or removed, so
// screens may hold pointers to elements while they show them; what must find
// an invoice again later (a background build) keeps its key (GetKey). The list
// belongs to one thread, the program's user-interface thread, which alone
// changes it and decides every save; a large save is split (BeginSave,
// WriteSave, EndSave) so that only its bytes are made and written on another
// thread. The list is guarded all the same: any call is safe from any thread.
class CTarvexInvoiceHandler {
public:
    CTarvexInvoiceHandler() = default;
    CTarvexInvoiceHandler(const CTarvexInvoiceHandler& other);
    CTarvexInvoiceHandler& operator=(const CTarvexInvoiceHandler& other);
    virtual ~CTarvexInvoiceHandler() = default;

    // Reads every invoice file of the data folder, in the order of their numbers.
    // A file that cannot be read whole (damaged, truncated, empty, of a newer
    // format, unreadable, too large, or a folder or pipe under an invoice file's
    // name) is skipped and its number appended to `failed`. Answers the number of
    // invoices loaded.
    int Load(QList<unsigned>& failed);
    // The failed files by number: their paths and what is wrong with each.
    QList<OrblyFileFailure> DescribeFailedFiles(const QList<unsigned>& failed) const;
    // Failed files: remove = 1 puts each aside under the first free name of
    // "<file>.damaged" ("<file>.newer" for a newer format), then "-2", "-3", ...,
    // never replacing anything and deleting nothing; 0 leaves them (reported again at
    // the next Load). Answers the number of files put aside; those that could not be
    // moved stay in `failed` and are appended to `notMoved` with the reason.
    int RemoveAt(QList<unsigned>& failed, int remove, QList<OrblyFileFailure>* notMoved = nullptr);
    // Writes every invoice atomically; 0 on success, else a negative code, and what
    // could not be written is appended to `failures` when given.
    int Save(QList<OrblyFileFailure>* failures = nullptr);
    // Writes one invoice; answers as Save(). An invoice whose save failed stays in
    // memory as it is and is remembered for SaveUnsaved.
    int Save(int index, QList<OrblyFileFailure>* failures = nullptr);
    // Writes again every invoice whose last save failed (the program does so after each
    // of its saves, on its user-interface thread).
    int SaveUnsaved(QList<OrblyFileFailure>* failures = nullptr);
    // Writes every invoice that differs from what its file holds (as loaded or last
    // written): a new one, a changed one, one whose save failed. An invoice the user
    // only looked at is not written again. Answers as Save().
    int SaveChanged(QList<OrblyFileFailure>* failures = nullptr);

    // A save never writes silently over a file that another program changed (or put in
    // its place) since this list read or wrote it: that file is first moved to the first
    // free name of "<file>.changed", "<file>.changed-2", ... and said here until taken
    // (the save goes on; a file that cannot be moved is not written over, and the save
    // fails with the reason). Files are told apart by their status (device, inode, size,
    // time of the last change), as the system keeps it.
    QList<OrblyKeptFile> TakeKeptFiles();

    // Save(index) in three steps, so that the bytes of a large invoice are made and
    // written off the user-interface thread. BeginSave (the thread that owns the list)
    // takes what is to be written: a copy, sharing the invoice's calls. WriteSave (any
    // thread, one at a time for one save) makes the bytes and writes the file, touching
    // nothing of the list. EndSave (the owning thread again) records the outcome as
    // Save(index) does: what the file holds, or a failed save to try again, appended to
    // `failures`; it answers as Save(). A file is never written with an older save than
    // the last one written to it, nor again once its invoice was removed.
    struct PendingSave {
        quint64 key = 0;  // the invoice's (GetKey); 0: nothing to save
        CTarvexInvoice contents;
        QString path;
        quint64 order = 0;        // when the save was begun, among all saves of this list
        int error = 0;            // of the write: 0, or the system's error number
        bool superseded = false;  // a later save or removal of the file came first
    };
    PendingSave BeginSave(int index);
    void WriteSave(PendingSave& save);
    int EndSave(const PendingSave& save, QList<OrblyFileFailure>* failures = nullptr);

    int GetSize() const;
    CTarvexInvoice operator[](int index) const { return GetAt(index); }
    CTarvexInvoice GetAt(int index) const;   // an empty invoice for a bad index
    CTarvexInvoice& ElementAt(int index);    // index must be valid
    int Find(const QString& name) const;     // exact name; -1 when absent
    int Add(const CTarvexInvoice& invoice);  // index of the new invoice
    // Gives the element at `element` (found by address) the contents of `contents`,
    // keeping the element's file; answers its index, or -1 when no element is there.
    int Replace(const CTarvexInvoice* element, const CTarvexInvoice& contents);
    // Every invoice held here has a key of its own, given when it comes in (Load, Add, a
    // copy of the handler) and never given again in this process. A background build
    // finds its invoice again by key: a removed invoice is found no more, even when
    // another one has taken its place in memory.
    quint64 GetKey(const CTarvexInvoice* element) const;  // 0: not one of these invoices
    int FindKey(quint64 key) const;                       // its index, or -1
    // Replace, for the invoice of that key.
    int ReplaceKey(quint64 key, const CTarvexInvoice& contents);
    // Removes an invoice; deleteFile = 1 also deletes its file, and a file that could
    // not be deleted (it would come back at the next Load) goes to `failures`.
    void RemoveAt(int index, int deleteFile, QList<OrblyFileFailure>* failures = nullptr);

private:
    int SaveLocked(CTarvexInvoice& invoice, QList<OrblyFileFailure>* failures);
    // Writes bytes as the save of `order` (with m_writeMutex held): not when a later save
    // or removal of the file came first (answers -1 then), else 0 or the error number.
    int WriteInOrderLocked(const QString& path, const QByteArray& bytes, quint64 order,
                           const QString& name);
    unsigned NextFileNumberLocked() const;

    std::vector<std::unique_ptr<CTarvexInvoice>> m_invoices;
    QList<unsigned> m_failedNumbers;            // numbers of unreadable files still on disk
    QHash<unsigned, QString> m_failedProblems;  // what is wrong with each of them
    QList<unsigned> m_newerNumbers;             // those of a newer format
    QList<const CTarvexInvoice*> m_unsaved;     // invoices whose last save failed
    // What each invoice's file holds, as loaded or last written (shared, not copied,
    // while the invoice is unchanged).
    QHash<const CTarvexInvoice*, CTarvexInvoice> m_inFile;
    QHash<const CTarvexInvoice*, quint64> m_keys;  // see GetKey
    mutable QMutex m_mutex;
    // Held while a file is written (after m_mutex when both are): the order of the last
    // save written, or removal done, of each file.
    QMutex m_writeMutex;
    QHash<QString, quint64> m_lastWritten;
    // What stood at each path when it was last read or written here (under
    // m_writeMutex), and the files kept aside since TakeKeptFiles was last asked.
    QHash<QString, QByteArray> m_stamps;
    QList<OrblyKeptFile> m_kept;
};
