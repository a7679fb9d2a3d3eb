#pragma once

// Private to the library: the file formats and the atomic file writer.

#include <orbly/calldetail.h>
#include <orbly/datafolder.h>
#include <orbly/invoice.h>
#include <orbly/phone.h>
#include <orbly/readfile.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>

namespace orbly_detail {

// Version written into every file; a file of a higher version is refused.
constexpr int kFormatVersion = 1;

// Writes all bytes to a descriptor, going on after interruptions.
bool WriteAll(int fd, const QByteArray& data);
// Reads a descriptor to its end, going on after interruptions.
bool ReadAll(int fd, QByteArray& out);

// Writes the whole file under a temporary name, flushes it to disk and renames
// it over `path`, so a crash leaves either the old or the new file, never a mix.
// Answers 0, or the system's error number of the step that failed; EFBIG, with
// nothing written, for data larger than the readers take (kOrblyMaxFileBytes) and for
// empty data (what InvoiceCodec::ToBytes answers for an invoice past that size).
int WriteFileAtomically(const QString& path, const QByteArray& data);

// The user's words for a file that could not be written: what, where and why.
OrblyFileFailure WriteFailure(const QString& what, const QString& path, int error);

// Writes a file that must not exist yet (never replacing one) and flushes it to
// disk; false when the name is taken or the file could not be written whole.
bool WriteNewFile(const QString& path, const QByteArray& data);

// Reads a whole JSON file of the given kind and version: Damaged when it is not
// JSON or of another kind, Newer when its version is higher, Unreadable when the
// file itself could not be read (`why` then says why).
enum class JsonFile { Read, Missing, Damaged, Newer, Unreadable };
// The JSON document of `bytes` as Qt's reader takes it, every text as written: Qt's
// reader drops a U+FEFF that opens a text without escapes (it decodes such a text whole,
// as QString::fromUtf8 does), so each one inside the document is handed to it escaped.
// A mark that opens the document stays as it is (the readers skip it).
QJsonDocument ParseJson(const QByteArray& bytes, QJsonParseError* error);
// UTF-8 decoded as written: a leading U+FEFF is a character of the text, not a
// byte-order mark (QString::fromUtf8 drops it). Anything else as QString::fromUtf8.
QString TextOfUtf8(const char* text, qsizetype length);
JsonFile ReadJsonFile(const QString& path, const char* kind, QJsonObject& root,
                      QString* why = nullptr);
// The user's words for a file that did not read (Damaged, Newer or Unreadable).
QString JsonFileProblem(JsonFile result, const QString& why);

// Moves a file (or whatever stands in its place) to the first free name of `base`,
// `base-2`, `base-3`, ..., never replacing anything. Answers the new path, or an
// empty one with the system's error number in `error`.
QString MoveToFreeName(const QString& path, const QString& base, int& error);
QByteArray JsonFileBytes(const char* kind, QJsonObject root);

QJsonObject PhoneToJson(const CTarvexPhone& phone);
bool PhoneFromJson(const QJsonObject& json, CTarvexPhone& phone);
// A call as compact JSON text (an object of the call file and of an invoice's lists).
QByteArray CallJsonText(const CTarvexCallDetail& call);
bool CallFromJson(const QJsonObject& json, CTarvexCallDetail& call);

QString PhoneFilePath();
QString InvoiceFilePath(unsigned number);

}  // namespace orbly_detail

// Encodes and decodes a whole invoice (a friend of CTarvexInvoice).
struct InvoiceCodec {
    // The invoice's whole file, of the given kind (see JsonFileBytes), made in one buffer;
    // empty when it would be larger than kOrblyMaxFileBytes: the size is counted while the
    // text is made (and first from the least the calls take), and making stops at the
    // limit. Touches nothing but the invoice it reads, so a worker thread may call it on
    // its own copy.
    static QByteArray ToBytes(const CTarvexInvoice& invoice, const char* kind);
    static bool FromJson(const QJsonObject& json, CTarvexInvoice& invoice);
    // Reads an invoice file as a parser walks it, straight into the invoice, without a tree
    // of the whole file; answers as orbly_detail::ReadJsonFile (and Damaged for a file that
    // is no sound invoice), and takes exactly the files that it and FromJson take.
    static orbly_detail::JsonFile ReadFile(const QString& path, const char* kind,
                                           CTarvexInvoice& invoice, QString* why = nullptr);
    // A call's time as read from its file: already whole seconds of local time.
    static void SetReadTime(CTarvexCallDetail& call, const QDateTime& time) { call.m_time = time; }
};
