#pragma once
// Input masks: free typing in a one-line edit turned into a fixed format (money, clock
// time, telephone number, area and exchange of a local number, minutes), and the rule
// that makes four-digit years of two-digit ones.
//
// Each mask reads the edit's text and selection, rebuilds the canonical text, writes it
// back when it differs and places the caret; the key is the code of the last key press
// (tarvexshared/keys.h: Backspace, Delete and the main keyboard's digits matter). The
// masks run on the user's edits only (QLineEdit::textEdited), never on text a screen
// writes; MaskedEdit binds a mask to an edit that way.

#include <QObject>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;

namespace tarvex {

// An edit control as the masks see it. Writing its text puts the caret at 0 and raises
// the change notification again (the masks' nested call), as the platform's edit did.
struct MaskControl {
    QString text;
    int selStart = 0;
    int selEnd = 0;
    int beeps = 0;          // warning beeps the masks asked for
    QString place;          // the place label's text (phone and local number masks)
    bool placeSet = false;  // whether the mask wrote the place label
};

class CTarvexMasks {
public:
    // The masks over an edit control's state; the result is nonzero when the text was
    // rewritten (by this call or the nested one).
    static int Amount(MaskControl& control, QString& stored);
    static int Time(MaskControl& control, QString& stored, int key);
    static int PhoneNumber(MaskControl& control, QString& stored, int key);
    static int LocalNumber(MaskControl& control, QString& stored, int key);
    static int Minutes(MaskControl& control, QString& stored);

    // The same over a line edit (and its place label, may be null): beeps through the
    // beeper, writes text and caret when the mask changed them.
    static int MaskAmount(QLineEdit* edit, QString& stored, int key = 32);
    static int MaskTime(QLineEdit* edit, QString& stored, int key);
    static int MaskPhoneNumber(QLineEdit* edit, QLabel* place, QString& stored, int key);
    static int MaskLocalNumber(QLineEdit* edit, QLabel* place, QString& stored, int key);
    static int MaskMinutes(QLineEdit* edit, QString& stored, int key = 32);

    // 2000 + r when r = year mod 100 (sign of year) is below 50, else 1900 + r.
    static int ExpandYear(int year);
    // The expanded year, also written into out with "%d".
    static int FormatYear(int year, QString& out);

    // The place of six digits (area code and exchange): 0 and the place, or nonzero.
    using PlaceLookup = std::function<int(const QString& sixDigits, QString& place)>;
    // Replaces the lookup. The programs' start-up gives the rating service's (role -1);
    // without one every place is unknown.
    static void SetPlaceLookup(PlaceLookup lookup);
    // The text shown for six digits the lookup does not know ("Unknown Location!"; the
    // dialer shows "Unknown location !").
    static void SetUnknownPlaceText(const QString& text);
    static QString UnknownPlaceText();
};

// Binds one mask to a line edit: the key is taken before the edit sees it, and the mask
// runs on each user edit (typing, deleting, pasting) with a guard against re-entry.
class MaskedEdit : public QObject {
    Q_OBJECT
public:
    enum Kind { Amount, Time, PhoneNumber, LocalNumber, Minutes };
    MaskedEdit(QLineEdit* edit, Kind kind, QLabel* place = nullptr);

    // The last text the mask accepted.
    QString& Stored() { return m_stored; }
    int LastKey() const { return m_key; }
    // Runs the mask now, as after a user edit.
    int Apply();
    // Whether the field takes text as the user could type it: within the edit's length,
    // kept as it is by the mask.
    bool Accepts(const QString& text) const;
    // Puts a text that comes from elsewhere (the settings) into the field with the checks
    // of a typed one: the text when the field takes it, else fallback.
    void SetChecked(const QString& text, const QString& fallback);

signals:
    // The mask rewrote the text.
    void rewritten();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    Kind m_kind;
    QLabel* m_place;
    QString m_stored;
    int m_key = 0;
    bool m_running = false;
};

}  // namespace tarvex
