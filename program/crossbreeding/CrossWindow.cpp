#include "CrossWindow.h"

#include "Canvas.h"
#include "Captions.h"
#include "CoreData.h"
#include "LangTexts.h"
#include "Palette.h"
#include "ScrollFocus.h"
#include "ShellHost.h"
#include "Twips.h"
#include "UiServices.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavir {
namespace {

// Grid places of the system buttons (row, column), as the design lays them out.
constexpr int Place[CrossSystems][2] = {
    {0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}, {3, 2}, {4, 0}, {5, 1}, {5, 0}, {4, 1}, {4, 2}, {5, 2},
};

QColor toColour(const CrossRgb& c) { return rgbColor(c.r, c.g, c.b); }

} // namespace

CrossWindow::CrossWindow(UiServices& ui, int number, QWidget* parent) : QWidget(parent), m_ui(ui), m_number(number)
{
    setMovesUpWhenPlacedLow(this);
    LoadingGuard loading(m_loading);
    setObjectName(QLatin1String(Key));
    setAttribute(Qt::WA_DeleteOnClose);

    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scrollWithFocus(scroll);
    auto* content = new QWidget;
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto* layout = new QVBoxLayout(content);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    for (int i = 0; i < CrossSystems; ++i) {
        auto* b = new QPushButton(content);
        b->setObjectName(QStringLiteral("Xb(%1)").arg(i));
        b->setMinimumWidth(twipsToPixels(2200));
        connect(b, &QPushButton::clicked, this, [this, i] { clickSystem(i); });
        grid->addWidget(b, Place[i][0], Place[i][1]);
        m_buttons[static_cast<size_t>(i)] = b;
    }
    m_editCore = new QPushButton(content);
    m_editCore->setObjectName(QStringLiteral("Edit_Core"));
    connect(m_editCore, &QPushButton::clicked, this, &CrossWindow::clickEditCore);
    grid->addWidget(m_editCore, 0, 2);
    layout->addLayout(grid);

    m_out = new Canvas(content);
    m_out->setObjectName(QStringLiteral("out"));
    m_out->setBackColor(qbColor(0));
    m_out->setScaleMode(Canvas::ScaleMode::Twips);
    m_out->setDrawFont(bold);
    // The picture is at least as wide as the widest page needs once its columns stand clear
    // of the row labels.
    int width = 6800;
    {
        const CoreData& data = core();
        const CrossTables tables = calcCrossTables(data, false);
        for (int s = 0; s < CrossSystems; ++s)
            for (int page = 0; page < (s == 11 ? 2 : 1); ++page)
                width = std::max(width, pageWidth(s == 15 ? CrossPage{} : crossSystemPage(s, tables, data, s == 11 ? page : 1)));
    }
    m_out->setMinimumSize(twipsToPixels(width), twipsToPixels(3700));
    layout->addWidget(m_out, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_shading = new QPushButton(content);
    m_shading->setObjectName(QStringLiteral("Shading"));
    connect(m_shading, &QPushButton::clicked, this, &CrossWindow::clickShading);
    bottom->addWidget(m_shading);
    layout->addLayout(bottom);

    SetCaptionsCross(this);
    for (int i = 0; i < CrossSystems; ++i) m_buttons[static_cast<size_t>(i)]->setText(crossButtonCaption(i));
    // A caption wider in this font than the design's 2200 twips widens its button at every
    // size of the window; Xb(11) takes the widest of the captions it shows.
    for (int i = 0; i < CrossSystems; ++i) {
        QPushButton* b = m_buttons[static_cast<size_t>(i)];
        int need = b->sizeHint().width();
        if (i == 11) {
            for (int page : {0, 1}) {
                b->setText(crossButtonCaption(11, page));
                need = std::max(need, b->sizeHint().width());
            }
            b->setText(crossButtonCaption(11));
        }
        b->setMinimumWidth(std::max(twipsToPixels(2200), need));
    }
    setWindowTitle(LT("MV006_0021") + QLatin1Char(' ') + QString::number(m_number) + QString(5, QLatin1Char(' '))
                   + core().SystemName);
    // The core-data listing comes up, or is refreshed, with the data this window reckons with.
    ListCoreData();
    m_shown = crossStartPage();
    render();
    redrawOnResize(m_out, &m_loading, [this] { render(); });
    resize(content->sizeHint().expandedTo(QSize(twipsToPixels(7200), twipsToPixels(6600) - 30)));
}

void CrossWindow::clickSystem(int system)
{
    if (system < 0 || system >= CrossSystems) return;
    m_lastSystem = system;
    const CoreData& data = core();
    const CrossTables tables = calcCrossTables(data, m_shadeOn);
    if (system == 11) {
        m_page = 1 - m_page;
        m_buttons[11]->setText(crossButtonCaption(11, m_page));
    }
    // The composite search takes milliseconds: it runs here, without yielding.
    std::optional<BusyCursor> busy;
    if (system == 15) busy.emplace(m_ui);
    m_shown = crossSystemPage(system, tables, data, m_page);
    render();
}

void CrossWindow::clickShading()
{
    m_shadeOn = !m_shadeOn;
    m_shading->setText(LT(m_shadeOn ? "MV006_0023" : "MV006_0024"));
    // The last system again with the new shading, as its button does it: system 11 turns
    // its page here too.
    clickSystem(m_lastSystem);
}

void CrossWindow::clickEditCore()
{
    BusyCursor busy(m_ui);
    ShowEditCoreNormal();
}

// A row of a system's table: its label at the left edge, then a value in each column.
static bool isTableRow(const CrossLine& line)
{
    return line.size() == CrossColumns + 1 && line.front().x == 0 && line[1].x == CrossFirstColumn;
}

// Twips the value columns move right so that the widest row label stands a blank clear of
// the first column; 0 where the labels fit before it, as the design places them.
int CrossWindow::columnShift(const CrossPage& page) const
{
    double labels = 0;
    for (const CrossLine& line : page.lines)
        if (isTableRow(line)) labels = std::max(labels, m_out->textWidth(line.front().text + QLatin1Char(' ')));
    return std::max(0, static_cast<int>(std::ceil(labels)) - CrossFirstColumn);
}

// The width in twips the page's texts reach, after the columns' shift.
int CrossWindow::pageWidth(const CrossPage& page) const
{
    const int shift = columnShift(page);
    double right = 0;
    for (const CrossLine& line : page.lines) {
        double x = 0;
        for (const CrossPiece& piece : line) {
            if (piece.x >= 0) x = piece.x + (isTableRow(line) && piece.x >= CrossFirstColumn ? shift : 0);
            x += m_out->textWidth(piece.text);
        }
        right = std::max(right, x);
    }
    return static_cast<int>(std::ceil(right)) + 120;   // a margin as at the left
}

void CrossWindow::render()
{
    Canvas& c = *m_out;
    c.setScaleMode(Canvas::ScaleMode::Twips);
    // Core data edited since the window opened may bring a longer label.
    const int needed = twipsToPixels(pageWidth(m_shown));
    if (needed > c.minimumWidth()) c.setMinimumWidth(needed);
    c.clear();
    const int shift = columnShift(m_shown);
    const double lineHeight = c.textHeight();
    double y = m_shown.top;
    for (const CrossLine& line : m_shown.lines) {
        c.setCurrent(0, y);
        const bool row = isTableRow(line);
        for (const CrossPiece& piece : line) {
            c.setForeColor(toColour(piece.colour));
            if (piece.x >= 0) c.text(piece.x + (row && piece.x >= CrossFirstColumn ? shift : 0), y, piece.text, Canvas::TextEnd::SameLine);
            else c.print(piece.text, Canvas::TextEnd::SameLine);
        }
        y += lineHeight;
    }
    c.update();
}

} // namespace tavir
