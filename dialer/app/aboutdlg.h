// The About box: picture 232 without a caption, with "Version" and the
// program's version written onto it; releasing the mouse anywhere closes it.
#pragma once

#include <QDialog>

#include "tarvexshared/resourcedib.h"

namespace calderin {

class CCalderinAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCalderinAboutDlg(QWidget* parent = nullptr);
    QString VersionLine() const { return m_version; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    tarvex::ResourceDib m_picture;
    QString m_version;
    QRect m_versionRect;
};

}  // namespace calderin
