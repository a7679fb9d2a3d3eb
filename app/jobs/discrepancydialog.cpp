/*
 * Builds a fixed-size modal question with three radio buttons and hands the answer back as a
 * number. The button group ties each radio to its id, so reading and setting the choice both go
 * through the group. The caller may preselect a choice before showing the dialog, and should read
 * it only after Continue, since Cancel leaves a button checked as well.
 */
#include "jobs/discrepancydialog.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "baseform.h"

namespace {
QLabel* Static(const QString& text) {
    // Has no parent yet; the dialog takes it over when it is added to the column.
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}
}  // namespace

CDataDiscrepancyDialog::CDataDiscrepancyDialog(QWidget* parent)
    : QDialog(parent), m_choices(new QButtonGroup(this)) {
    setWindowTitle(QStringLiteral("Data discrepancy"));
    // The template's 229 x 142 dialog units, widened where this font needs more room.
    const QSize templateSize = CTarvexBaseForm::MapDialogRect(QRect(0, 0, 229, 142)).size();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(11, 11, 11, 11);
    column->setSpacing(6);
    column->addWidget(
        Static(QStringLiteral("Tarvex!Ovra has discovered a discrepancy in the data entered.")));
    column->addWidget(
        Static(QStringLiteral("The analysis uses three check data points (total costs, plan name "
                              "(rate info), and number of calls), if any of these are "
                              "significantly out of sync, this message is displayed.")));
    column->addWidget(
        Static(QStringLiteral("In order to more accurately present the results of the analysis, "
                              "have Tarvex!Ovra recalculate:")));
    // `id` must match DiscrepancyChoice, as it is what GetChoice returns; `control` serves only in
    // the object name.
    const struct {
        int id;
        int control;
        const char* text;
    } choices[] = {
        {0, 1240, "calls without using the plan entered."},
        {1, 1242, "the number of calls entered."},
        {2, 1243, "the total long distance and international amounts $$."},
    };
    for (const auto& c : choices) {
        auto* radio = new QRadioButton(QString::fromLatin1(c.text));
        radio->setObjectName(QStringLiteral("choice%1").arg(c.control));
        auto* row = new QHBoxLayout;
        row->addSpacing(16);
        row->addWidget(radio);
        // The row joins the dialog's layout here, which makes the dialog the parent of its radio
        // button.
        column->addLayout(row);
        m_choices->addButton(radio, c.id);
    }
    column->addSpacing(6);
    auto* ok = new QPushButton(QStringLiteral("Continue"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addSpacing(24);
    buttons->addWidget(cancel);
    buttons->addStretch();
    column->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Something is checked from the start, and the exclusive group keeps it so; otherwise Continue
    // could return -1.
    SetChoice(0);

    // Wide enough for the first sentence on one line: of the 30 added pixels, 22 are the two side
    // margins of 11.
    const int width =
        qMax(templateSize.width(),
             fontMetrics().horizontalAdvance(QStringLiteral("Tarvex!Ovra has discovered a "
                                                            "discrepancy in the data "
                                                            "entered.")) +
                 30);
    // The labels wrap, so the height can be worked out only once the width is settled; the
    // template's height is the least.
    const int height = qMax(templateSize.height(), column->heightForWidth(width));
    setFixedSize(width, height);
}

int CDataDiscrepancyDialog::GetChoice() const {
    // The group answers -1 when no button is checked.
    return m_choices->checkedId();
}

void CDataDiscrepancyDialog::SetChoice(int choice) {
    // An id without a button leaves the present choice as it is; a known one unchecks the others
    // through the group.
    if (QAbstractButton* button = m_choices->button(choice)) button->setChecked(true);
}
