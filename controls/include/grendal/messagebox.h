#pragma once
// A message box laid out at run time from its text: up to four buttons with
// captions and result ids of the caller's choice, an optional icon, a default
// button, an optional check box and a button row aligned right, centred or left.

#include <QFont>
#include <QIcon>
#include <QString>

#include "grendal/layout.h"

class QWidget;
class CTarvexMessageBoxDlg;

// Bits of the type word beyond the button set (0x0F), icon (0xF0) and default button (0xF00).
constexpr unsigned TMB_DONTSHOWAGAIN = 0x80000000u;
constexpr unsigned TMB_ALIGNRIGHT = 0x10000000u;
constexpr unsigned TMB_ALIGNCENTER = 0x20000000u;
constexpr unsigned TMB_ALIGNLEFT = 0x40000000u;
constexpr unsigned IDC_MSGBOX_ICON = 30000;
constexpr unsigned IDC_MSGBOX_CHECK = 30001;

class GRENDAL_API CTarvexMessageBox {
public:
    CTarvexMessageBox();
    virtual ~CTarvexMessageBox();
    CTarvexMessageBox(const CTarvexMessageBox&) = delete;
    CTarvexMessageBox& operator=(const CTarvexMessageBox&) = delete;

    void Reset();
    void SetTitle(const QString& title);
    void SetMessage(const QString& message);
    void SetType(long type);
    void SetButtonNames(const QString& first, const QString& second = QString(),
                        const QString& third = QString(), const QString& fourth = QString());
    void SetButtonIDs(unsigned first, unsigned second = 0, unsigned third = 0, unsigned fourth = 0);
    void SetCheckBoxInfo(const QString& text, int checked);
    void SetChecked(int checked);
    // Accepted and ignored: the box always shows its own font and the style's icons.
    void SetFont(const QFont& font);
    void SetIcon(const QIcon& icon);
    int GetChecked() const;

    // Runs the box modally over parent; the id of the button pressed, 2 when the
    // box was cancelled (Escape, closing).
    unsigned DoModal(QWidget* parent);
    unsigned DoModal(QWidget* parent, const QString& message, const QString& title, long type);

    // What the box will show, for callers and tests.
    grendal::MessageBoxContent GetContent() const;
    QString GetTitle() const;

private:
    void Init();
    CTarvexMessageBoxDlg* m_impl = nullptr;
};
