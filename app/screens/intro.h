#pragma once
// The introduction: eight pages of a heading, a text and a picture, turned with the
// arrow-shaped navigation picture (its left half back, its right half on), the arrow
// keys, P and N (also with Alt), or the main menu button. Past either end it goes to the
// main menu; coming back shows the first page.

#include <QList>
#include <memory>

#include "baseform.h"
#include "tarvexshared/resourcedib.h"

class QLabel;
class QPushButton;

class CTarvexIntro : public CTarvexBaseForm {
    Q_OBJECT
public:
    CTarvexIntro();
    ~CTarvexIntro() override;

    // The navigation picture's hot area of a point relative to its top-left: 0 none,
    // 1 previous, 2 next.
    static int HitTestNavigator(int x, int y, int w, int h);

    int GetPage() const { return m_page; }
    int GetPageCount() const { return m_pageCount; }
    int GetHotArea() const { return m_hotArea; }
    QRect NavigatorRect() const;
    // The captions beside the navigation picture on the page on show.
    QString PreviousCaption() const;
    QString NextCaption() const;
    // A press (real or from the keyboard): previous (ID_INTRO_PREVIOUS), next
    // (ID_INTRO_NEXT), or a real press at point.
    void Press(unsigned flags, const QPoint& point);

    static constexpr unsigned ID_INTRO_PREVIOUS = 39320;
    static constexpr unsigned ID_INTRO_NEXT = 39321;

    void OnActivateView(bool activate) override;
    bool PreTranslateKey(QObject* receiver, QKeyEvent* event) override;
    void OnTrackMouse(unsigned flags, const QPoint& point) override;
    void OnDraw(QPainter& painter) override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void TrackMouse(const QPoint& point);
    void DrawPageText(QPainter& painter);
    void DrawPagePicture(QPainter& painter);
    void DrawNavigator(QPainter& painter);

    QWidget* m_frameArea;        // 1211
    QWidget* m_textArea;         // 1044
    QWidget* m_pageLabel;        // 1045
    QWidget* m_pictureArea;      // 1046
    QWidget* m_navigator;        // 1047
    QWidget* m_previousCaption;  // 1050
    QWidget* m_nextCaption;      // 1051
    QPushButton* m_mainMenu;     // 1000
    int m_hotArea = 0;
    bool m_capture = false;
    tarvex::ResourceDib m_arrow;
    tarvex::ResourceDib m_previousLit;
    tarvex::ResourceDib m_nextLit;
    int m_page = 0;
    const int m_pageCount = 8;
    QList<unsigned> m_pageStrings;
    std::vector<std::unique_ptr<tarvex::ResourceDib>> m_pictures;
};
