/*
 * Calls a step function from a timer until it returns false or a stop is requested. A set m_step
 * means running: start() fills it, finish() empties it.
 */
#include "StepRunner.h"

namespace tavir {

StepRunner::StepRunner(QObject* parent) : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &StepRunner::tick);
}

bool StepRunner::start(Step step, std::function<void()> finished, int intervalMs)
{
    if (isRunning() || !step) return false;
    m_step = std::move(step);
    m_finished = std::move(finished);
    m_stopRequested = false;
    m_timer.start(intervalMs);
    return true;
}

void StepRunner::requestStop()
{
    if (isRunning()) m_stopRequested = true;
}

void StepRunner::tick()
{
    if (!isRunning()) { m_timer.stop(); return; }
    if (m_stopRequested) { finish(); return; }
    const bool more = m_step();
    emit stepped();
    if (!more || m_stopRequested) finish();
}

void StepRunner::runToEnd()
{
    while (isRunning()) tick();
}

void StepRunner::finish()
{
    m_timer.stop();
    m_step = {};
    m_stopRequested = false;
    // Moved out and cleared before the call, so the callback can start a new run without losing
    // it.
    auto finished = std::move(m_finished);
    m_finished = {};
    if (finished) finished();
}

} // namespace tavir
