/*
 * Shows a modal message box whose buttons, icon, alignment and check box come from one type number
 * or from separate setters. The settings live in a dialog object that is never shown itself: each
 * DoModal copies them into a fresh dialog, builds its controls from the computed layout, runs it
 * and takes the check state back. SetType puts standard buttons in place, so custom names and ids
 * have to be set after it. As the settings object is a widget, a QApplication must exist before a
 * box is constructed.
 */
#include "grendal/messagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <new>

namespace {
// A name and the id at the same index belong together; an unused place has an empty name and id 0.
struct ButtonSet {
    const char* names[4];
    unsigned ids[4];
};
// Indexed by the low four bits of the type. The ids are the values DoModal returns.
const ButtonSet kButtonSets[6] = {
    {{"&Ok", "", "", ""}, {1, 0, 0, 0}},
    {{"&Ok", "&Cancel", "", ""}, {1, 2, 0, 0}},
    {{"&Abort", "&Retry", "&Ignore", ""}, {3, 4, 5, 0}},
    {{"&Yes", "&No", "&Cancel", ""}, {6, 7, 2, 0}},
    {{"&Yes", "&No", "", ""}, {6, 7, 0, 0}},
    {{"&Retry", "&Cancel", "", ""}, {4, 2, 0, 0}},
};
const QString kDontShowAgain = QStringLiteral("Don't show me again");

// Horizontal dialog base unit of a font: the average width of the letters.
int BaseUnitX(const QFontMetrics& fm) {
    // There are 52 letters, so dividing by 26 gives twice the average, and adding 1 before halving
    // rounds it: a width of 390 gives 15, then 16 / 2 = 8 for an average of 7.5. The result is at
    // least 1, so that units never shrink to nothing.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return std::max(1, (fm.horizontalAdvance(letters) / 26 + 1) / 2);
}
}  // namespace

class CTarvexMessageBoxDlg : public QDialog {
public:
    CTarvexMessageBoxDlg() = default;
    ~CTarvexMessageBoxDlg() override = default;

    int defaultButton = 0;
    QString title;
    QString message;
    QString names[4];
    unsigned ids[4] = {1, 0, 0, 0};
    QString checkText;
    int checked = 0;
    unsigned alignment = TMB_ALIGNRIGHT;
    int icon = 0;

    // Written out field by field because a QDialog cannot be copied. A new setting has to be added
    // here too, or the box on screen will not get it.
    void CopySettings(const CTarvexMessageBoxDlg& o) {
        defaultButton = o.defaultButton;
        title = o.title;
        message = o.message;
        for (int i = 0; i < 4; ++i) {
            names[i] = o.names[i];
            ids[i] = o.ids[i];
        }
        checkText = o.checkText;
        checked = o.checked;
        alignment = o.alignment;
        icon = o.icon;
    }

    // This is what the layout works from; GetContent hands the same to callers without showing a
    // box.
    grendal::MessageBoxContent Content() const {
        grendal::MessageBoxContent c;
        c.message = message;
        c.checkText = checkText;
        for (int i = 0; i < 4; ++i) {
            c.names[i] = names[i];
            c.ids[i] = ids[i];
        }
        c.icon = icon;
        c.defaultButton = defaultButton;
        c.alignment = alignment;
        return c;
    }

    // Builds the controls from the layout, measured with the font the box shows.
    void Build(QWidget* parent) {
        // Meant to run once per dialog, since it adds controls and removes none.
        setParent(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
        setWindowTitle(title);
        setModal(true);
        const QFont font = QApplication::font("QMessageBox");
        setFont(font);
        const QFontMetrics fm(font);
        const int baseX = BaseUnitX(fm), baseY = fm.height();
        const double f = baseX * 0.125 * 1.4;
        auto px = [&](const QRect& r) {
            // Dialog units to pixels, a quarter of baseX across and an eighth of baseY down, cut
            // to whole pixels: with 7 and 16, a size of 50 by 14 units becomes 87 by 28.
            return QRect(r.x() * baseX / 4, r.y() * baseY / 8, r.width() * baseX / 4,
                         r.height() * baseY / 8);
        };
        const grendal::MessageBoxLayout layout = grendal::LayoutMessageBox(
            Content(), [&](const QString& s) { return fm.size(Qt::TextSingleLine, s); }, f);
        QPushButton* firstButton = nullptr;
        int textRight = 0;  // where the lines and the check box end, in pixels
        QList<QPushButton*> buttons;
        for (const grendal::MessageBoxItem& item : layout.items) {
            QRect r = px(item.rect);
            switch (item.kind) {
                case grendal::MessageBoxItem::Icon: {
                    auto* label = new QLabel(this);
                    label->setObjectName(QStringLiteral("icon"));
                    const QStyle::StandardPixmap sp = icon == 0x10   ? QStyle::SP_MessageBoxCritical
                                                      : icon == 0x20 ? QStyle::SP_MessageBoxQuestion
                                                      : icon == 0x30
                                                          ? QStyle::SP_MessageBoxWarning
                                                          : QStyle::SP_MessageBoxInformation;
                    // Another icon value leaves the label without a picture.
                    if (icon == 0x10 || icon == 0x20 || icon == 0x30 || icon == 0x40)
                        label->setPixmap(style()->standardIcon(sp, nullptr, this).pixmap(32, 32));
                    label->setAlignment(Qt::AlignCenter);
                    // Grown to at least 32 by 32 so that the picture is not clipped: a rectangle
                    // of 28 by 30 gets 4 and 2 pixels more.
                    label->setGeometry(r.adjusted(0, 0, std::max(0, 32 - r.width()),
                                                  std::max(0, 32 - r.height())));
                    break;
                }
                case grendal::MessageBoxItem::Line: {
                    auto* label = new QLabel(item.text, this);
                    label->setTextFormat(Qt::PlainText);
                    const QSize need = fm.size(Qt::TextSingleLine, item.text);
                    r.setWidth(need.width() + 2);  // as wide as its text, as the box is
                    r.setHeight(std::max(r.height(), need.height()));
                    label->setGeometry(r);
                    textRight = std::max(textRight, r.x() + need.width() + 2);
                    break;
                }
                case grendal::MessageBoxItem::Check: {
                    auto* box = new QCheckBox(item.text, this);
                    box->setObjectName(QStringLiteral("check"));
                    box->setChecked(checked != 0);
                    r.setWidth(box->sizeHint().width());
                    r.setHeight(std::max(r.height(), box->sizeHint().height()));
                    box->setGeometry(r);
                    textRight = std::max(textRight, r.x() + box->sizeHint().width());
                    // setChecked does not send clicked, so the initial state above flips nothing.
                    // A stored value other than 0 counts as checked and turns to 0.
                    connect(box, &QCheckBox::clicked, this, [this] { checked = checked ? 0 : 1; });
                    break;
                }
                case grendal::MessageBoxItem::Button: {
                    auto* button = new QPushButton(item.text, this);
                    button->setProperty("resultId", item.id);
                    button->setGeometry(r);
                    // Qt makes push buttons in a dialog auto-default, so the one with the focus
                    // would take over Enter. With that off, the layout's default button keeps it.
                    button->setAutoDefault(false);
                    button->setDefault(item.isDefault);
                    if (item.isDefault) button->setFocus();
                    const unsigned id = item.id;
                    // The id becomes the result of exec. An id of 0 equals QDialog::Rejected and
                    // would come out of DoModal as 2.
                    connect(button, &QPushButton::clicked, this,
                            [this, id] { done(static_cast<int>(id)); });
                    firstButton = button;
                    buttons.append(button);
                    break;
                }
            }
        }
        // Applies only when no default button took the focus; focusWidget knows the choice even
        // before the box is shown.
        if (firstButton && !focusWidget()) firstButton->setFocus();
        QSize size = px(QRect(QPoint(0, 0), layout.size)).size();
        // Dialog units measured in one factor and shown in another leave the box far wider
        // than what it holds: it is made as wide as its text and its buttons need, with the
        // layout's margin on the right, and its buttons keep their alignment.
        const int margin = px(QRect(0, 0, 7, 0)).width();
        int buttonsLeft = size.width(), buttonsRight = 0;
        for (const QPushButton* b : buttons) {
            buttonsLeft = std::min(buttonsLeft, b->x());
            buttonsRight = std::max(buttonsRight, b->x() + b->width());
        }
        const int buttonsSpan = buttons.isEmpty() ? 0 : buttonsRight - buttonsLeft;
        int fit = std::max(textRight + margin, buttonsSpan + 2 * margin);
        // Buttons aligned left are not moved below, so the box has to reach past the last of them.
        if (alignment == TMB_ALIGNLEFT) fit = std::max(fit, buttonsRight + margin);
        if (fit < size.width()) {
            // The box is only ever narrowed. With width 400, buttons from 250 to 390, textRight
            // 200 and margin 12, fit is max(212, 164) = 212; right-aligned buttons move by -188 to
            // 62..202 and keep their 10 pixels to the edge. Centred ones from 130 to 270 move by
            // 36 - 130 = -94 to 36..176.
            int shift = 0;
            if (alignment == TMB_ALIGNCENTER)
                shift = (fit - buttonsSpan) / 2 - buttonsLeft;
            else if (alignment != TMB_ALIGNLEFT)
                shift = fit - size.width();
            for (QPushButton* b : buttons) b->move(b->x() + shift, b->y());
            size.setWidth(fit);
        }
        setFixedSize(size);
    }
};

void CTarvexMessageBox::Init() {
    m_impl = new (std::nothrow) CTarvexMessageBoxDlg;
}

CTarvexMessageBox::CTarvexMessageBox() {
    Init();
    Reset();
}

CTarvexMessageBox::~CTarvexMessageBox() {
    delete m_impl;
}

void CTarvexMessageBox::Reset() {
    if (!m_impl) return;
    m_impl->title.clear();
    m_impl->message.clear();
    // Brings back a single Ok button, no icon, default button 0 and alignment to the right.
    SetType(0);
    m_impl->checked = 0;
}

void CTarvexMessageBox::SetTitle(const QString& title) {
    if (m_impl) m_impl->title = title;
}

void CTarvexMessageBox::SetMessage(const QString& message) {
    if (m_impl) m_impl->message = message;
}

// Takes the number apart: 0x124 gives button set 4 (Yes, No), icon 0x20 and default button 1. A
// set above 5 keeps the present names and ids, a default above 3 becomes 0, and an alignment other
// than centre or left becomes right.
void CTarvexMessageBox::SetType(long type) {
    if (!m_impl) return;
    const auto t = static_cast<unsigned>(type);
    const unsigned set = t & 0x0Fu;
    if (set <= 5) {
        for (int i = 0; i < 4; ++i) {
            m_impl->names[i] = QString::fromLatin1(kButtonSets[set].names[i]);
            m_impl->ids[i] = kButtonSets[set].ids[i];
        }
    }
    m_impl->icon = static_cast<int>(t & 0xF0u);
    const unsigned def = (t & 0xF00u) >> 8;
    m_impl->defaultButton = def <= 3 ? static_cast<int>(def) : 0;
    const unsigned align = t & 0x70000000u;
    m_impl->alignment =
        (align == TMB_ALIGNCENTER || align == TMB_ALIGNLEFT) ? align : TMB_ALIGNRIGHT;
    // Without this flag the check box text stays as it is, so one given through SetCheckBoxInfo
    // survives a later SetType.
    if (t & TMB_DONTSHOWAGAIN) {
        m_impl->checkText = kDontShowAgain;
        m_impl->checked = 0;
    }
}

// Changes the texts only; each button keeps the id at its place, which SetButtonIDs sets.
void CTarvexMessageBox::SetButtonNames(const QString& first, const QString& second,
                                       const QString& third, const QString& fourth) {
    if (!m_impl) return;
    m_impl->names[0] = first;
    m_impl->names[1] = second;
    m_impl->names[2] = third;
    m_impl->names[3] = fourth;
}

void CTarvexMessageBox::SetButtonIDs(unsigned first, unsigned second, unsigned third,
                                     unsigned fourth) {
    if (!m_impl) return;
    m_impl->ids[0] = first;
    m_impl->ids[1] = second;
    m_impl->ids[2] = third;
    m_impl->ids[3] = fourth;
}

void CTarvexMessageBox::SetCheckBoxInfo(const QString& text, int checked) {
    if (!m_impl) return;
    m_impl->checkText = text;
    m_impl->checked = checked;
}

void CTarvexMessageBox::SetChecked(int checked) {
    if (m_impl) m_impl->checked = checked;
}

// Neither call has an effect: Build uses the application's message box font, and the icon comes
// from the type.
void CTarvexMessageBox::SetFont(const QFont&) {}
void CTarvexMessageBox::SetIcon(const QIcon&) {}

int CTarvexMessageBox::GetChecked() const {
    return m_impl ? m_impl->checked : 0;
}

unsigned CTarvexMessageBox::DoModal(QWidget* parent) {
    if (!m_impl) return 2;
    // A fresh dialog each time, so that the box can be shown again with other settings.
    auto* dlg = new (std::nothrow) CTarvexMessageBoxDlg;
    // A box that was shown never gives 0, so 0 tells the caller that none could be made.
    if (!dlg) return 0;
    dlg->CopySettings(*m_impl);
    dlg->Build(parent);
    QPointer<CTarvexMessageBoxDlg> guard(dlg);
    const int result = dlg->exec();
    if (!guard) return 2;  // the parent went away while the box was open
    // Taken back however the box was closed, also by Esc, so GetChecked answers for the last
    // showing.
    m_impl->checked = dlg->checked;
    delete dlg;
    // Esc and the window's close button end exec with Rejected. That is reported as 2, the id of
    // Cancel, even when the box has no such button.
    return result == QDialog::Rejected ? 2u : static_cast<unsigned>(result);
}

// The settings stay in place for later calls. SetType runs here as well, so with button sets 0 to
// 5 names and ids given earlier are replaced; custom ones need the separate setters and the other
// DoModal.
unsigned CTarvexMessageBox::DoModal(QWidget* parent, const QString& message, const QString& title,
                                    long type) {
    SetMessage(message);
    SetTitle(title);
    SetType(type);
    return DoModal(parent);
}

grendal::MessageBoxContent CTarvexMessageBox::GetContent() const {
    return m_impl ? m_impl->Content() : grendal::MessageBoxContent{};
}

QString CTarvexMessageBox::GetTitle() const {
    return m_impl ? m_impl->title : QString();
}
