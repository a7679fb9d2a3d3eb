#pragma once
// The main menu: the picture 130 with seven hot spots that light when the mouse is over
// them, show a pressed image while held, and post their command when released over them.
// Its first activation hands the scale factors of the screen area to the document.

#include <QList>
#include <QRect>
#include <memory>

#include "tarvexshared/resourcedib.h"
#include "view.h"

// One row of the hot-spot table (the data file the pictures are drawn from as well): lit
// and pressed pictures, the lit picture's top-left on the 585 x 401 design area, the
// command. Rows come in hit-testing and drawing order.
struct HotSpotRow {
    unsigned lit;
    unsigned pressed;
    int x;
    int y;
    unsigned command;
};
// The rows of the table's text: "lit pressed x y w h command", "#" comments.
QList<HotSpotRow> ParseHotSpots(const QString& text);
// The program's table (":/data/hotspots.txt").
QList<HotSpotRow> LoadHotSpots();

class MenuHotSpot {
public:
    // Design coordinates on the 585 x 401 picture; sx, sy the scale factors.
    MenuHotSpot(unsigned litId, unsigned pressedId, int x, int y, int offsetX, int offsetY,
                double sx, double sy, unsigned command);

    QRect GetLitRect() const { return m_litRect; }
    QRect GetPressedRect() const { return m_pressedRect; }
    unsigned GetCommand() const { return m_command; }
    bool IsPressed() const { return m_pressed; }
    void SetPressed(bool on) { m_pressed = on; }
    bool IsLit() const { return m_lit; }
    void SetLit(bool on) { m_lit = on; }
    bool IsHover() const { return m_hover; }
    void SetHover(bool on) { m_hover = on; }
    void Draw(QPainter& painter) const;

    // R(v): v + 0.5 truncated toward zero.
    static int Round(double v) { return static_cast<int>(v + 0.5); }

private:
    bool m_pressed = false;
    unsigned m_command;
    bool m_lit = false;
    QRect m_litRect;
    QRect m_pressedRect;
    tarvex::ResourceDib m_litImage;
    std::unique_ptr<tarvex::ResourceDib> m_pressedImage;
    bool m_hover = false;
};

class CTarvexMainMenu : public CTarvexView {
    Q_OBJECT
public:
    explicit CTarvexMainMenu(QWidget* parent = nullptr);
    ~CTarvexMainMenu() override;

    int OnTourStep(int step) override;
    void OnActivateView(bool activate) override;
    bool PreTranslateKey(QObject* receiver, QKeyEvent* event) override;

    // The items in hit-test and drawing order (empty before the first activation).
    const std::vector<std::unique_ptr<MenuHotSpot>>& Items() const { return m_items; }
    const MenuHotSpot* FindItem(unsigned command) const;
    int GetPressedIndex() const { return m_pressed; }
    // Whether the view holds the mouse (something is lit or pressed).
    bool HasCapture() const { return m_capture; }
    // Scale factors from a screen-area size: (width + 4) / 585 and (height + 4) / 401.
    static QPointF ScaleFor(const QSize& formSize);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Lights the item at `index` of the reading order (-1: none) for the keyboard.
    void LightForKeys(int index);
    // Where the keyboard starts when the menu comes back from `leftScreen`: the picture of
    // that screen (an invoice's calls: Invoices), else the first one.
    int KeyStartFor(unsigned leftScreen) const;
    // The items in the order the picture is read: the four steps row by row, then the
    // side panel top to bottom.
    QList<int> ReadingOrder() const;
    void TrackMouse(const QPoint& point);
    void BuildItems();
    void SetCapture(bool on);

    int m_pressed = -1;
    std::unique_ptr<MenuHotSpot> m_background;
    std::vector<std::unique_ptr<MenuHotSpot>> m_items;
    bool m_capture = false;
    int m_keyLit = -1;  // the position in ReadingOrder() that Tab lit, -1 none
};
