// The number and status panel: the number being typed or dialled as a row of
// lit digit pictures, the line status at the left and the best-rate status at
// the right, which a click switches.
#pragma once

#include <QList>
#include <QWidget>
#include <memory>

#include "tarvexshared/resourcedib.h"

namespace calderin {

class CPhoneDisplay : public QWidget {
    Q_OBJECT
public:
    explicit CPhoneDisplay(QWidget* parent = nullptr);
    ~CPhoneDisplay() override;

    virtual bool Create(int bitmapId, const QRect& rect, int cellWidth, int cellHeight,
                        QWidget* parent, int controlId);
    void AppendDigit(int digit);
    void DeleteLastDigit();
    void ClearAll();
    void SetNumber(const QString& number);       // typed and shown number
    void SetShownNumber(const QString& number);  // shown number only
    QString GetShownNumber() const { return m_shown; }
    QString GetNumber() const { return m_typed; }
    void ClearNumber() { m_typed.clear(); }
    // 1 "Ready", 2 "Not ready", 3 "Connected", 4 "Hanging up"; other codes are kept without
    // text.
    void SetLineStatus(int code);
    int LineStatus() const { return m_lineStatus; }
    QString LineStatusText() const { return m_lineStatusText; }
    void SetBestRate(bool on);
    QString BestRateText() const { return m_bestRateText; }
    void EnableTips(bool on) { m_tips = on; }
    bool TipsEnabled() const { return m_tips; }
    QRect BestRateArea() const { return m_bestRateArea; }
    QRect NumberArea() const { return m_numberArea; }
    // The picture index of each of the 14 cells, left to right (10 overflow, 11 empty).
    QList<int> CellImages() const;
    QString TipAt(const QPoint& point) const;

signals:
    void DialerNotify(int id, int code, const QString& number);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent*) override {}
    bool event(QEvent* event) override;

private:
    void Layout();

    std::unique_ptr<tarvex::ResourceDib> m_background;
    QList<tarvex::ResourceDib> m_digits;
    int m_controlId = 0;
    int m_lineStatus = 1;
    QString m_lineStatusText = QStringLiteral("Ready");
    QString m_bestRateText = QStringLiteral("Best rate OFF");
    QString m_shown;
    QString m_typed;
    bool m_bestRate = false;
    bool m_tips = true;
    int m_cellWidth = 13;
    int m_cellHeight = 23;
    QRect m_bestRateArea, m_lineStatusArea, m_numberArea;
};

}  // namespace calderin
