/*
 * Answers modal boxes from a script, so that no test waits for a user. Rules go into an ordered
 * queue, where each serves once, or into a standing list, where they serve as often as they match.
 * Message, Custom and Dialog ask Take for a rule, answer by it or report through Fail with a
 * cancelling answer, and then add the box to the history. Done and Report tell afterwards what
 * never came and what came unasked.
 */
#include "tarvexfakes/scriptedboxes.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTest>

namespace tarvex {

ScriptedBoxes::ScriptedBoxes() {
    ModalBoxes::Install(this);
}

ScriptedBoxes::~ScriptedBoxes() {
    if (&ModalBoxes::Get() == this) ModalBoxes::Install(nullptr);
}

ScriptedBoxes& ScriptedBoxes::Expect(const QString& pattern, int answer, int checked) {
    m_ordered.append({pattern, answer, checked, false, false, {}, {}});
    return *this;
}

ScriptedBoxes& ScriptedBoxes::ExpectCustom(const QString& pattern, CustomHandler handler) {
    m_ordered.append({pattern, 0, -1, false, false, {}, std::move(handler)});
    return *this;
}

ScriptedBoxes& ScriptedBoxes::ExpectDialog(const QString& name, DialogHandler handler) {
    m_ordered.append({name, 0, -1, true, false, std::move(handler), {}});
    return *this;
}

ScriptedBoxes& ScriptedBoxes::Always(const QString& pattern, int answer, int checked) {
    m_standing.append({pattern, answer, checked, false, true, {}, {}});
    return *this;
}

ScriptedBoxes& ScriptedBoxes::AlwaysDialog(const QString& name, DialogHandler handler) {
    m_standing.append({name, 0, -1, true, true, std::move(handler), {}});
    return *this;
}

// Only the head of the queue is tried: with "Save" then "Print" expected, a "Print" box coming
// first falls through to the standing rules, and "Save" keeps waiting. Dialogs match by their
// exact name, boxes by a part of title or text.
const ScriptedBoxes::Rule* ScriptedBoxes::Take(bool dialog, const QString& title,
                                               const QString& text) {
    auto matches = [&](const Rule& r) {
        if (r.dialog != dialog) return false;
        if (dialog) return r.pattern == title;
        return title.contains(r.pattern) || text.contains(r.pattern);
    };
    if (!m_ordered.isEmpty() && matches(m_ordered.first())) {
        // Copied out because the queue's entry is gone after this; the returned pointer holds
        // until the next ordered rule is taken.
        m_taken = m_ordered.takeFirst();
        return &m_taken;
    }
    for (const Rule& r : m_standing)
        if (matches(r)) return &r;
    return nullptr;
}

void ScriptedBoxes::Fail(const QString& what) {
    m_unexpected.append(what);
    QString next = m_ordered.isEmpty() ? QStringLiteral("nothing") : m_ordered.first().pattern;
    const QString message =
        QStringLiteral("unexpected box: %1 (the script expects %2)").arg(what, next);
    qWarning("%s", qPrintable(message));
    // Outside a running test function there is no test to fail, and only the log and the list of
    // unexpected boxes keep the failure.
    if (QTest::currentTestFunction()) QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

int ScriptedBoxes::Message(QWidget*, const QString& text, const QString& title, unsigned type) {
    const Rule* rule = Take(false, title, text);
    int answer = IDCANCEL;
    if (rule)
        answer = rule->answer;
    else
        Fail(QStringLiteral("message \"%1\": %2").arg(title, text));
    m_history.append({QStringLiteral("message"), title, text, answer, type});
    return answer;
}

unsigned ScriptedBoxes::Custom(QWidget*, CustomBox& box) {
    const Rule* rule = Take(false, box.title, box.text);
    unsigned answer = 2;
    if (!rule) {
        Fail(QStringLiteral("custom box \"%1\": %2").arg(box.title, box.text));
    } else if (rule->customHandler) {
        answer = rule->customHandler(box);
    } else {
        answer = static_cast<unsigned>(rule->answer);
        // A negative value, as in -1, leaves the check box as the caller set it; 0 or 1 replaces
        // its state.
        if (rule->checked >= 0) box.checked = rule->checked;
    }
    m_history.append({QStringLiteral("custom"), box.title, box.text, static_cast<int>(answer),
                      static_cast<unsigned>(box.type)});
    return answer;
}

int ScriptedBoxes::Dialog(QDialog& dialog, const QString& name) {
    const Rule* rule = Take(true, name, QString());
    int answer = QDialog::Rejected;
    if (!rule || !rule->dialogHandler) {
        Fail(QStringLiteral("dialog \"%1\"").arg(name));
    } else {
        DialogHandler handler = rule->dialogHandler;  // the rule may go while it runs
        // Shown without exec(), so control comes back here; the events are processed first so that
        // the handler meets a dialog already on screen.
        dialog.show();
        QCoreApplication::processEvents();
        answer = handler(dialog);
        dialog.done(answer);
    }
    // Added after the handler has run, so boxes it opened itself stand before their dialog in the
    // history.
    m_history.append({QStringLiteral("dialog"), name, QString(), answer, 0});
    return answer;
}

QStringList ScriptedBoxes::Titles() const {
    QStringList titles;
    for (const Shown& s : m_history) titles.append(s.title);
    return titles;
}

// Standing rules that never matched do not count against the script.
bool ScriptedBoxes::Done() const {
    return m_ordered.isEmpty() && m_unexpected.isEmpty();
}

QString ScriptedBoxes::Report() const {
    QStringList lines;
    for (const Rule& r : m_ordered) lines.append(QStringLiteral("never came: ") + r.pattern);
    for (const QString& u : m_unexpected) lines.append(QStringLiteral("unexpected: ") + u);
    return lines.join('\n');
}

void ScriptedBoxes::Clear() {
    m_ordered.clear();
    m_standing.clear();
    m_history.clear();
    m_unexpected.clear();
}

}  // namespace tarvex
