#pragma once
// The about box: the start-up picture with the version line; "More Info..." scrolls the
// credit lines up through a band of the picture, and the button, renamed "OK", closes.

#include <QDialog>
#include <QStringList>

#include "tarvexshared/resourcedib.h"

class QPushButton;

namespace tarvex {
// The version line: "Tarvex!Ovra: 2.03 Update: e%09.4lfv" with the data version, printed
// in the C locale whatever the user's.
QString AboutVersionLine(double dataVersion);
}  // namespace tarvex

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr, double dataVersion = -1);

    void OnOK();
    QString ButtonText() const;
    int ScrollOffset() const { return m_offset; }
    // One credits timer tick.
    void Tick();
    // Credit lines: a kind letter ("T" title, "h" heading, "t" text) and the text.
    static QStringList CreditLines();
    QRect CreditsArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QPushButton* m_button;
    QWidget* m_credits;
    QWidget* m_version;
    tarvex::ResourceDib m_picture;
    QStringList m_lines;
    int m_offset = 0;
    int m_timer = 0;
    double m_dataVersion;
};
