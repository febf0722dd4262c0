#include "PopulationViews.h"

#include "WindowState.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tavir {

YearMeansBox::YearMeansBox(const QString& sampleLine, int height, QWidget* parent) : QGroupBox(parent)
{
    auto* l = new QVBoxLayout(this);
    l->setSpacing(0);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("MeansHeader"));
    m_header->setFont(fixed);
    l->addWidget(m_header);
    m_list = new QPlainTextEdit(this);
    m_list->setObjectName(QStringLiteral("PicMeans"));
    m_list->setReadOnly(true);
    m_list->setFont(fixed);
    m_list->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QFontMetrics fm(fixed);
    m_list->setFixedWidth(fm.horizontalAdvance(sampleLine) + 24 + m_list->verticalScrollBar()->sizeHint().width());
    m_list->setFixedHeight(std::max(3 * fm.height(), height - fm.height()));
    l->addWidget(m_list);
}

void YearMeansBox::clear(const QString& header)
{
    m_header->setText(header);
    m_list->clear();
}

void YearMeansBox::append(const QString& line) { m_list->appendPlainText(line); }

QStringList YearMeansBox::lines() const { return m_list->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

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
    if (auto f = std::move(m_finished)) {
        m_finished = nullptr;
        f();
    }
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

void YearDriver::whenIdle(std::function<void()> f)
{
    if (!isRunning()) {
        f();
        return;
    }
    m_stopRequested = true;
    m_afterRun = std::move(f);
}

bool YearDriver::deferClose(QCloseEvent* e)
{
    if (!isRunning()) return false;
    m_stopRequested = true;
    m_closeAfterRun = true;
    m_runner.requestStop();
    e->ignore();
    return true;
}

} // namespace tavir
