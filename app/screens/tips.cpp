/*
 * Shows the tips of a text library one at a time and remembers the place reached in each category.
 * The constructor reads the library, fills the combo box, loads the stored positions and moves on
 * by one; the button and the combo box then go through ShowTip, which leaves title and body for
 * paintEvent to draw. m_positions runs parallel to m_categories by index, so it has to be loaded
 * after the tips.
 */
#include "screens/tips.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "commands.h"
#include "helpkey.h"
#include "paint3d.h"
#include "tarvexshared/resourcedib.h"
#include "tarvexshared/settings.h"
#include "vessany.h"

using namespace tarvex;

namespace {
constexpr unsigned kDialog = 104;
constexpr unsigned kFirstHeader = 10000;
constexpr unsigned kCategoryStep = 1000;
const QString kTipsPrefix = QStringLiteral("(Tips)");
}  // namespace

namespace tarvex {

QList<TipCategory> ParseTips(const QMap<unsigned, QString>& texts) {
    QList<TipCategory> categories;
    for (unsigned header = kFirstHeader;; header += kCategoryStep) {
        const auto it = texts.find(header);
        if (it == texts.end() || !it->startsWith(kTipsPrefix)) break;
        TipCategory category{it->mid(kTipsPrefix.size()), {}};
        // The step doesn't stop this loop, so a category needs a free id before the next header:
        // with 10999 free, ids 10001 to 10998 give at most 998 tips.
        for (unsigned id = header + 1; texts.contains(id); ++id) category.tips.append(texts[id]);
        // A header without tips would pair later names with the wrong tips: dropped.
        if (!category.tips.isEmpty()) categories.append(category);
    }
    return categories;
}

// The character after the newline is skipped unread: with the newline at index 4, the title is the
// first 4 characters and the body starts at index 6. The title is written before the body is cut,
// so tip must not be the same string as title.
void SplitTip(const QString& tip, QString& title, QString& body) {
    const int newline = tip.indexOf('\n');
    if (newline < 0) {
        title = tip;
        body.clear();
        return;
    }
    title = tip.left(newline);
    body = tip.mid(newline + 2);  // empty when the tip ends in its newline
}

}  // namespace tarvex

TipsDialog::TipsDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Tarvex!Ovra Tips"));
    AddHelpKey(this, HID_BASE_RESOURCE + kDialog);
    setFixedSize(426, 282);
    m_label = new QLabel(QStringLiteral("I want to view tips about:"), this);
    m_label->setGeometry(14, 14, 170, 22);
    m_combo = new QComboBox(this);
    m_combo->setGeometry(190, 12, 222, 24);
    // This widget and the two areas below draw nothing themselves; they give paintEvent its
    // rectangles, and what is painted on the dialog shows through them.
    m_card = new QWidget(this);
    m_card->setGeometry(14, 46, 398, 188);
    m_card->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleArea = new QWidget(this);
    m_titleArea->setGeometry(24, 56, 378, 36);
    m_titleArea->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bodyArea = new QWidget(this);
    m_bodyArea->setGeometry(24, 98, 378, 128);
    m_bodyArea->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_next = new QPushButton(QStringLiteral("&Next Tip"), this);
    m_next->setGeometry(226, 244, 90, 26);
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    m_close->setGeometry(322, 244, 90, 26);
    m_close->setDefault(true);
    connect(m_next, &QPushButton::clicked, this, &TipsDialog::OnNextTip);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    LoadTips();
    FillCategoryList();
    LoadTipPositions();
    ShowTip(true);
    // Connected last, so that filling the combo box doesn't call ShowTip; a category chosen later
    // shows its current tip without moving on.
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this] { ShowTip(false); });
}

TipsDialog::~TipsDialog() {
    SaveTipPositions();
}

void TipsDialog::LoadTips() {
    VessanyLibrary library;
    if (!library.Load(VessanyLibrary::Path())) return;  // no categories, no message
    m_categories = ParseTips(library.Texts());
}

void TipsDialog::FillCategoryList() {
    // The current text has to be read before clear() wipes it.
    if (m_selected.isEmpty() && m_combo->count() > 0) m_selected = m_combo->currentText();
    m_combo->clear();
    for (const TipCategory& c : m_categories) m_combo->addItem(c.name);
    const int found = m_combo->findText(m_selected, Qt::MatchFixedString);
    m_combo->setCurrentIndex(found >= 0 ? found : 0);
}

void TipsDialog::LoadTipPositions() {
    m_positions.clear();
    for (const TipCategory& c : m_categories) {
        int position = Settings::Get().GetProfileInt(m_section, c.name, 0);
        // A stored position may exceed a library that has fewer tips. One equal to the count
        // passes: with 5 tips, 5 is kept and ShowTip turns it into 0.
        if (position < 0 || position > c.tips.size()) position = 0;
        m_positions.append(static_cast<unsigned>(position));
    }
}

void TipsDialog::SaveTipPositions() {
    for (int i = 0; i < m_categories.size() && i < m_positions.size(); ++i)
        Settings::Get().WriteProfileInt(m_section, m_categories[i].name,
                                        static_cast<int>(m_positions[i]));
}

QString TipsDialog::GetCategory() const {
    return m_combo->currentText();
}

void TipsDialog::SetCategory(const QString& name) {
    const int index = m_combo->findText(name, Qt::MatchFixedString);
    // The signal that leads to ShowTip(false) comes only when the index changes; an unknown name
    // leaves the choice as it is.
    if (index >= 0) m_combo->setCurrentIndex(index);
}

void TipsDialog::ShowTip(bool advance) {
    const QString chosen = m_combo->currentText();
    for (int i = 0; i < m_categories.size() && i < m_positions.size(); ++i) {
        if (m_categories[i].name != chosen) continue;
        const auto count = static_cast<unsigned>(m_categories[i].tips.size());
        unsigned& position = m_positions[i];
        if (advance) ++position;
        // With 3 tips, position 2 moves to 3 and wraps to 0. The index below is valid because
        // ParseTips keeps no category without tips.
        if (position >= count) position = 0;
        SplitTip(m_categories[i].tips[static_cast<int>(position)], m_title, m_body);
    }
    update(m_card->geometry());
}

void TipsDialog::OnNextTip() {
    ShowTip(true);
}

void TipsDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect card = m_card->geometry();
    DrawDouble3dRect(painter, card, QColor(192, 192, 192), Qt::white, Qt::black,
                     QColor(224, 224, 224));
    card.adjust(2, 2, -2, -2);
    painter.fillRect(card, palette().color(QPalette::Base));

    static const ResourceDib bulb(103);
    const QRect title = m_titleArea->geometry();
    int textLeft = title.left();
    if (!bulb.IsNull()) {
        // Pure red is the picture's transparent colour.
        QImage image = bulb.Image().convertToFormat(QImage::Format_ARGB32);
        // Alpha is masked off for the test, and only exact red matches; 0 is fully transparent.
        // The loop writes to this paint's own image, so the static bulb keeps its colours.
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((line[x] & 0xFFFFFF) == 0xFF0000) line[x] = 0;
        }
        painter.drawImage(title.topLeft(), image);
        textLeft += image.width() + 8;
    }
    QFont font = this->font();
    // QFontInfo gives the real size, where QFont::pixelSize() is -1 for a font set in points. 12
    // pixels become 15, and the body text keeps that size without the bold.
    font.setPixelSize(qRound(QFontInfo(font).pixelSize() * 1.25));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(textLeft, title.top(), title.right() - textLeft, title.height()),
                     Qt::AlignVCenter | Qt::TextSingleLine, m_title);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(m_bodyArea->geometry(), Qt::TextWordWrap, m_body);
}
