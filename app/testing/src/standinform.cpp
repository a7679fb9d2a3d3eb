/*
 * Builds a form with one button whose click goes straight to the base form's OnMainMenu; the form,
 * as parent, owns the button.
 */
#include "tarvextestsupport/standinform.h"

#include <QPushButton>

CTarvexStandInForm::CTarvexStandInForm(const QString& title, unsigned dialogId)
    : CTarvexBaseForm(dialogId) {
    m_strTitle = title;
    auto* mainMenu = new QPushButton(QStringLiteral("&Main Menu"), this);
    mainMenu->setObjectName(QStringLiteral("mainMenuButton"));
    mainMenu->setGeometry(12, 355, 90, 26);
    connect(mainMenu, &QPushButton::clicked, this, &CTarvexBaseForm::OnMainMenu);
}
