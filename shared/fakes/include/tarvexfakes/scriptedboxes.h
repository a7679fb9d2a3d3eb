#pragma once
// Boxes answered by script. Each expectation answers the next box whose title or text
// contains its pattern; expectations are met in order unless made standing with
// Always(). A box that no expectation answers is recorded as unexpected, answered
// Cancel, and makes the current Qt Test function fail.
//
//   tarvex::ScriptedBoxes boxes;                      // installs itself
//   boxes.Expect("Close tour", tarvex::IDYES);
//   boxes.ExpectDialog("Tips", [](QDialog& d) { ...; return QDialog::Accepted; });
//   ...
//   QVERIFY2(boxes.Done(), qPrintable(boxes.Report()));

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "tarvexshared/modalboxes.h"

namespace tarvex {

class ScriptedBoxes : public ModalBoxes {
public:
    // What was shown: kind "message", "custom" or "dialog", the title (a dialog's name)
    // and text, and the answer given.
    struct Shown {
        QString kind;
        QString title;
        QString text;
        int answer = 0;
        unsigned type = 0;
    };
    using DialogHandler = std::function<int(QDialog&)>;
    using CustomHandler = std::function<unsigned(CustomBox&)>;

    ScriptedBoxes();            // installs itself
    ~ScriptedBoxes() override;  // restores the real boxes

    // The next plain or configurable box whose title or text contains pattern gets
    // answer (and, for a configurable box, the check box state checked when >= 0).
    ScriptedBoxes& Expect(const QString& pattern, int answer, int checked = -1);
    ScriptedBoxes& ExpectCustom(const QString& pattern, CustomHandler handler);
    // The next dialog named name: handler runs while it is shown and gives its result.
    ScriptedBoxes& ExpectDialog(const QString& name, DialogHandler handler);
    // Every box or dialog matching pattern, whenever it comes, gets this answer.
    ScriptedBoxes& Always(const QString& pattern, int answer, int checked = -1);
    ScriptedBoxes& AlwaysDialog(const QString& name, DialogHandler handler);

    int Message(QWidget* parent, const QString& text, const QString& title, unsigned type) override;
    unsigned Custom(QWidget* parent, CustomBox& box) override;
    int Dialog(QDialog& dialog, const QString& name) override;

    const QList<Shown>& History() const { return m_history; }
    // Titles of boxes shown so far (in order).
    QStringList Titles() const;
    QStringList Unexpected() const { return m_unexpected; }
    // True when every ordered expectation was met and nothing came unexpected.
    bool Done() const;
    QString Report() const;
    void Clear();

private:
    struct Rule {
        QString pattern;
        int answer = 0;
        int checked = -1;
        bool dialog = false;
        bool standing = false;
        DialogHandler dialogHandler;
        CustomHandler customHandler;
    };
    const Rule* Take(bool dialog, const QString& title, const QString& text);
    void Fail(const QString& what);

    QList<Rule> m_ordered;
    QList<Rule> m_standing;
    Rule m_taken;
    QList<Shown> m_history;
    QStringList m_unexpected;
};

}  // namespace tarvex
