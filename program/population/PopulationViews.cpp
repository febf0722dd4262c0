/*
 * Draws a paged table of text lines on a canvas and steers a simulation that runs one step at a
 * time. The box keeps the current page's header and lines, so it can redraw the page whenever a
 * line is added or the canvas is resized. The driver hands its step to a runner and holds back
 * follow-up work or a window close until the run has finished. A stop takes effect between steps,
 * so a step in progress is completed first.
 */
#include "PopulationViews.h"

#include "WindowState.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <cmath>

namespace tavir {

YearMeansBox::YearMeansBox(int widthChars, int height, QWidget* parent) : QGroupBox(parent)
{
    auto* l = new QVBoxLayout(this);
    m_canvas = new Canvas(this);
    m_canvas->setObjectName(QStringLiteral("PicMeans"));
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSizeF(8.25);
    m_canvas->setDrawFont(fixed);
    // Measured in pixels before the box gets its user scale.
    const double lineHeight = m_canvas->textHeight();
    const int h = std::max(height, static_cast<int>(std::ceil(10 * lineHeight)) + 2);
    m_canvas->setFixedSize(static_cast<int>(std::ceil(m_canvas->textWidth(QString(widthChars, QLatin1Char('8'))))) + 4, h);
    m_canvas->setScaleCorners(0, 1, 1, 0);
    // Height of one line as a fraction of the canvas, whose scale runs from 0 at the bottom to 1
    // at the top: 14 pixels of 200 give 0.07.
    m_step = lineHeight / h;
    l->addWidget(m_canvas);
    // A new size (a first layout, another screen) draws the page again.
    connect(m_canvas, &Canvas::resized, this, [this] { draw(); });
}

void YearMeansBox::clear(const QString& header)
{
    m_header = header;
    m_lines.clear();
    m_y = 1 - m_step;
    // A header in another language may be wider than the box was made (the box is 1 wide).
    const double need = m_canvas->textWidth(header) * m_canvas->width() + 4;
    if (need > m_canvas->width()) m_canvas->setFixedWidth(static_cast<int>(std::ceil(need)));
    draw();
}

void YearMeansBox::print(const Line& line, double limit, const QString& pageHeader)
{
    // The page turns before the line is stored, so the new line opens the next page. With a step
    // of 0.1 and a limit of 0.25, lines go at 0.9 down to 0.3; the eighth finds 0.2 and starts a
    // new page.
    if (m_y < limit) {
        m_header = pageHeader;
        m_lines.clear();
        m_y = 1 - m_step;
    }
    m_lines.push_back(line);
    m_y -= m_step;
    draw();
}

QStringList YearMeansBox::lines() const
{
    QStringList out;
    for (const Line& line : m_lines) {
        QString text;
        for (const Item& item : line) text += item.text;
        out << text;
    }
    return out;
}

void YearMeansBox::draw()
{
    m_canvas->clear();
    m_canvas->setScaleCorners(0, 1, 1, 0);
    m_canvas->setForeColor(qbColor(0));
    m_canvas->text(0, 1, m_header);
    double y = 1 - m_step;
    for (const Line& line : m_lines) {
        for (const Item& item : line) m_canvas->text(item.x, y, item.text, Canvas::TextEnd::SameLine);
        y -= m_step;
    }
}

void YearDriver::start(std::function<bool()> step, std::function<void()> finished)
{
    m_stopRequested = false;
    m_finished = std::move(finished);
    m_runner.start(
        [this, step = std::move(step)] {
            // A message box of the year in progress turns the event loop: no year starts inside it.
            if (m_inStep) return true;
            m_inStep = true;
            const bool more = step();
            m_inStep = false;
            return more && !m_stopRequested;
        },
        [this] { finish(); });
}

void YearDriver::finish()
{
    // Emptied before the call, so that a callback which starts another run does not have its new
    // one wiped.
    if (auto f = std::move(m_finished)) {
        m_finished = nullptr;
        f();
    }
    // A pending close wins over work waiting in m_afterRun, which is dropped.
    if (m_closeAfterRun) {
        m_closeAfterRun = false;
        m_afterRun = nullptr;
        closeWindowLater(m_window);
        return;
    }
    if (auto f = std::move(m_afterRun)) {
        m_afterRun = nullptr;
        f();
    }
}

void YearDriver::stopRunner()
{
    m_stopRequested = true;
    // Inside a step the flag alone ends the run, once the step returns.
    if (!m_inStep) m_runner.requestStop();
}

void YearDriver::requestStop()
{
    if (isRunning()) stopRunner();
    else m_stopRequested = true;
}

void YearDriver::whenIdle(std::function<void()> f)
{
    if (!isRunning()) {
        f();
        return;
    }
    // Only one function can wait; a later call replaces it.
    m_afterRun = std::move(f);
    stopRunner();
}

bool YearDriver::deferClose(QCloseEvent* e)
{
    if (!isRunning()) return false;
    m_closeAfterRun = true;
    stopRunner();
    e->ignore();
    return true;
}

} // namespace tavir
