/*
 * Computes selection-index weights for the ticked traits and can print the predictions on the
 * dialog itself. Both OK buttons go through computeIndexWeights, which stores the weights in the
 * shared record when the computation succeeds. The second button then turns the result into a list
 * of positioned texts with indexDetails, and paintEvent draws that list through drawDetails. The
 * same drawDetails measures the list beforehand, so the dialog can be widened to fit. Positions
 * are kept in twips and become pixels when drawn or measured.
 */
#include "CalcSelIndex.h"

#include "Captions.h"
#include "DialogSupport.h"
#include "HelpContext.h"
#include "LangTexts.h"
#include "Palette.h"
#include "ShellHost.h"
#include "Twips.h"
#include "UiServices.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace tavir {
namespace {

constexpr int LineHeight = 240;   // twips
// Palette numbers, which qbColor turns into colours at drawing time.
constexpr int Cyan = 3, LightRed = 12, White = 15;

// A trait's short name in 13 characters: 15 blanks in front, the last 13 kept. A weight gets
// only 10 blanks in front, so a text of one or two characters stands in 11 or 12.
QString nameIn13(const QString& s) { return (QString(15, u' ') + s).right(13); }
QString weightIn13(const QString& s) { return (QString(10, u' ') + s).right(13); }

// value rounded to three decimals, trailing zeros and a bare point dropped.
QString threeDecimals(double value)
{
    double r = std::round(value * 1000.0) / 1000.0;
    // Catches small negatives as well: -0.0004 rounds to minus zero, which equals 0 and so loses
    // its sign. A value that is not finite also reads "0".
    if (r == 0 || !std::isfinite(r)) return QStringLiteral("0");
    QString s = QString::number(r, 'f', 3);
    while (s.endsWith(u'0')) s.chop(1);
    // The point has stopped the loop above, so 10 goes from "10.000" to "10." and then "10",
    // keeping its own zero.
    if (s.endsWith(u'.')) s.chop(1);
    return s;
}

} // namespace

QString pictureNumber(double value, const QString& decimalSign)
{
    const double r = std::round(value * 1000.0) / 1000.0;
    // Infinity and NaN have no digits to trim, so they are given as Qt's own text.
    if (!std::isfinite(r)) return QString::number(value);
    // The point stays behind a whole number ("5."); zero has no sign.
    QString s = QString::number(std::fabs(r), 'f', 3);
    while (s.endsWith(u'0')) s.chop(1);
    // With a comma as the sign, -1.25 becomes "-1,25" and 5 becomes "5,".
    s.replace(u'.', decimalSign);
    return r < 0 ? u'-' + s : s;
}

QString pictureNumber(double value) { return pictureNumber(value, QLocale().decimalPoint()); }

// 0.5 gives " .5", -0.25 gives "-.25" and 2 gives " 2". Zero stays " 0", since "0" has no point
// after it.
QString plainWeight(double value)
{
    QString s = threeDecimals(value);
    if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0."))) s.remove(1, 1);
    return s.startsWith(u'-') ? s : u' ' + s;
}

// Builds the texts from top to bottom without drawing anything. Order matters: an entry with
// follows set continues from the one before it, so the names and the weights must come straight
// after their headings.
std::vector<PrintedText> indexDetails(const CoreData& d, const IndexWeightsResult& r, const std::array<bool, 5>& chosen)
{
    std::vector<PrintedText> out;
    int y = 2100;
    // Heading and the short names of the chosen traits on one line, the weights below.
    QString names, weights;
    for (size_t t = 1; t <= 4; ++t) {
        if (!chosen[t]) continue;
        names += nameIn13(d.TraitNames[t][0]);
        weights += weightIn13(plainWeight(r.weights[t]));
    }
    out.push_back({1800, y, LT("MV003_0004"), Cyan});
    out.push_back({0, y, names, LightRed, true});
    y += LineHeight;
    out.push_back({600, y, LT("MV003_0005"), Cyan});
    out.push_back({0, y, weights, White, true});
    y += LineHeight + 120;
    out.push_back({600, y, LT("MV003_0006"), Cyan});
    y += LineHeight;
    out.push_back({1300, y, LT("MV003_0007"), Cyan});
    y += LineHeight;
    // The table lists all four traits, ticked or not, while the names and weights above cover the
    // ticked ones. The last column is the response times the trait's economic weight.
    for (size_t j = 1; j <= 4; ++j) {
        out.push_back({1000, y, d.TraitNames[j][1], LightRed});
        out.push_back({3000, y, pictureNumber(r.response[j]), White});
        out.push_back({4500, y, pictureNumber(d.EconWeights[j] * r.response[j]), White});
        y += LineHeight;
    }
    y += 100;
    out.push_back({2600, y, LT("MV003_0008"), Cyan});
    // Here y is 4240 twips; with a line height of 240 the text ends at 4480, within the 4550 that
    // okPlusClicked makes room for.
    out.push_back({4500, y, pictureNumber(r.indexSD), White});
    return out;
}

CalcSelIndexDialog::CalcSelIndexDialog(CoreData& data, QWidget* parent)
    : QDialog(parent), m_data(data)
{
    setObjectName(QStringLiteral("CalcSelIndex"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 128));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame3D1"));
    frame->setGeometry(twipsToPixels(240), twipsToPixels(120), twipsToPixels(2895), twipsToPixels(1935));
    // The first box below the frame's title, not on it; the others keep their spacing.
    const int firstTop = firstControlTop(frame, twipsToPixels(240));
    for (int t = 1; t <= 4; ++t) {
        auto* box = new QCheckBox(frame);
        box->setObjectName(QStringLiteral("tr%1").arg(t));
        box->setGeometry(twipsToPixels(120), firstTop + twipsToPixels(360 * (t - 1)), twipsToPixels(2175), twipsToPixels(255));
        // Each opening starts with all four traits ticked; no earlier choice is read.
        box->setChecked(true);
        m_tr[static_cast<size_t>(t)] = box;
    }
    auto button = [this](const char* name, int top) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(twipsToPixels(3360), twipsToPixels(top), twipsToPixels(3135), twipsToPixels(495));
        return b;
    };
    auto* ok = button("OK", 120);
    auto* okPlus = button("OkPlus", 840);
    m_cancel = button("Cancel", 1560);
    // Not a fixed size, because okPlusClicked enlarges the dialog for the details.
    resize(twipsToPixels(6675), twipsToPixels(2295));
    connect(ok, &QPushButton::clicked, this, &CalcSelIndexDialog::okClicked);
    connect(okPlus, &QPushButton::clicked, this, &CalcSelIndexDialog::okPlusClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Form_Load
    SetCaptionsCalcSelIndex(this);
    setHelpContext(this, HelpContext);
    for (size_t t = 1; t <= 4; ++t) m_tr[t]->setText(m_data.TraitNames[t][1]);
}

std::optional<IndexWeightsResult> CalcSelIndexDialog::computeIndexWeights()
{
    std::array<bool, 5> chosen{};
    for (size_t t = 1; t <= 4; ++t) chosen[t] = m_tr[t]->isChecked();
    IndexWeightsResult r = ComputeIndexWeights(m_data, chosen);
    switch (r.status) {
    case IndexWeightsResult::Status::NoTraitChosen:
        // Details already printed stay on show here, whereas the failures below clear them.
        shellUi().message(LT("MV003_0001"));
        return std::nullopt;
    case IndexWeightsResult::Status::Singular:
    case IndexWeightsResult::Status::NegativeHeritability:
        m_details.clear();
        update();
        shellUi().message(LT("MV003_0002"));
        return std::nullopt;
    case IndexWeightsResult::Status::Ok:
        break;
    }
    m_details.clear();
    update();
    // Reached on success alone, so a failed computation keeps the former weights. They are stored
    // at once, and Cancel does not take them back.
    for (size_t t = 1; t <= 4; ++t) m_data.IndexWeights[t] = r.weights[t];
    return r;
}

void CalcSelIndexDialog::okClicked()
{
    computeIndexWeights();
    // Closes even after a failure message, so Accepted means that OK was pressed, not that new
    // weights were stored.
    accept();
}

void CalcSelIndexDialog::okPlusClicked()
{
    const auto r = computeIndexWeights();
    if (!r) return;
    // The opening height of 2295 twips is under the limit, so the first use grows the dialog; a
    // later use keeps a height of 3000 or more.
    if (height() < twipsToPixels(3000)) resize(width(), twipsToPixels(4550));
    m_cancel->setText(LT("MV003_0003"));
    // IndexSD is written here and not by plain OK, which leaves the former value.
    m_data.IndexSD = r->indexSD;
    std::array<bool, 5> chosen{};
    for (size_t t = 1; t <= 4; ++t) chosen[t] = m_tr[t]->isChecked();
    // computeIndexWeights has just emptied m_details, so the new list must be set after it and
    // before the measuring below.
    m_details = indexDetails(m_data, *r, chosen);
    // Four trait columns need more room than the dialog's width.
    const int right = drawDetails(nullptr) + twipsToPixels(240);
    if (right > width()) resize(right, height());
    update();
}

// Draws the details, or only measures them (painter null); returns the right edge in pixels.
int CalcSelIndexDialog::drawDetails(QPainter* painter) const
{
    // The 13-character columns of names and weights need a fixed pitch to line up.
    const QFont plain = font();
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const int ascent = QFontMetrics(plain).ascent();
    int x = 0, right = 0, columns = 0;
    for (const PrintedText& t : m_details) {
        const QFont& f = t.follows ? fixed : plain;
        // If the names' heading ends at pixel 210 and the weights' heading at 190, both rows start
        // at 210. A longer weights' heading would push its row further right.
        if (!t.follows) x = twipsToPixels(t.x);
        else x = columns = std::max(x, columns);   // the weights stand under the names
        if (painter) {
            painter->setFont(f);
            painter->setPen(qbColor(t.colour));
            painter->drawText(x, twipsToPixels(t.y) + ascent, t.text);
        }
        x += QFontMetrics(f).horizontalAdvance(t.text);
        right = std::max(right, x);
    }
    return right;
}

void CalcSelIndexDialog::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so the details lie on top.
    QDialog::paintEvent(event);
    if (m_details.empty()) return;
    QPainter p(this);
    drawDetails(&p);
}

bool ShowCalcSelIndex()
{
    CalcSelIndexDialog dialog(core(), shellHost().mainWindow);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tavir
