#pragma once
// The text library "Vessany.txt" beside the program: the tour texts and the tips by id.
//
//   version 1.0
//   @101
//   First line of text 101
//   second line
//   @10000
//   (Tips)Long distance
//
// A block runs from its "@<id>" line to the next one; its lines are joined with "\n"
// (a block that should end in a newline ends with an empty line). "@@" at the start of
// a text line stands for one "@".

#include <orbly/readfile.h>

#include <QMap>
#include <QString>

namespace tarvex {

class VessanyLibrary {
public:
    // The library's file: beside the program, or in an installed tree's data folder,
    // unless SetPath chose another (tests).
    static QString Path();
    static void SetPath(const QString& path);  // empty: beside the program again
    static QString FileName() { return QStringLiteral("Vessany.txt"); }

    // Loads the library; false when the file cannot be read (not there, not a
    // regular file, larger than the programs' one limit): `why` says why.
    bool Load(const QString& path, QString* why = nullptr);
    bool IsLoaded() const { return m_loaded; }
    OrblyFileRead LastRead() const { return m_read; }
    QString Version() const { return m_version; }
    bool Has(unsigned id) const { return m_texts.contains(id); }
    QString Text(unsigned id) const { return m_texts.value(id); }
    const QMap<unsigned, QString>& Texts() const { return m_texts; }

    // Parses the library's text (a text without a version line has an empty version).
    bool Parse(const QString& text);
    // The version text of a library file; empty when it has none or cannot be read.
    static QString ReadVersion(const QString& path);

private:
    bool m_loaded = false;
    OrblyFileRead m_read = OrblyFileRead::Missing;
    QString m_version;
    QMap<unsigned, QString> m_texts;
};

}  // namespace tarvex
