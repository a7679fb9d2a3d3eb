// The plan lines and money panels: a picture with one line of green text,
// shortened with "..." when it does not fit, whose tooltip shows the whole
// text exactly while it is shortened. The money panel centres its text and
// reads its amount back.
#pragma once

#include <QWidget>
#include <memory>

#include "tarvexshared/resourcedib.h"

namespace calderin {

class CTextDisplay : public QWidget {
    Q_OBJECT
public:
    explicit CTextDisplay(QWidget* parent = nullptr);
    ~CTextDisplay() override;

    virtual bool Create(int bitmapId, const QRect& rect, QWidget* parent, int controlId);
    // Repaints only when the text changes.
    void SetText(const QString& text);
    QString GetText() const { return m_text; }
    void SetTipText(const QString& tip);
    // The tooltip in force: the whole text while it is shortened, else the tip text.
    QString CurrentTip() const { return m_currentTip; }
    // The text as drawn (shortened or whole); also updates the current tip.
    QString ShownText();
    int RepaintCount() const { return m_paints; }

protected:
    explicit CTextDisplay(bool centred, QWidget* parent);
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::unique_ptr<tarvex::ResourceDib> m_picture;
    int m_controlId = 0;
    bool m_centred = false;
    QString m_text;
    QString m_tipText;
    QString m_currentTip;
    int m_paints = 0;
};

class CMoneyDisplay : public CTextDisplay {
    Q_OBJECT
public:
    explicit CMoneyDisplay(QWidget* parent = nullptr) : CTextDisplay(true, parent) {}
    // 0.0 when empty; else the text without its first character (the "$").
    double GetValue() const;
    // "$" and the amount with two decimals (a minus sign after the "$"), by the money
    // rule of both programs (MoneyPanelText).
    static QString Format(double dollars);
};

}  // namespace calderin
