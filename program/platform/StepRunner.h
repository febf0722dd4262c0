#pragma once
// Drives long work (a simulated year, a search round) one step per turn of the event loop,
// so every click, close and repaint runs between steps, never inside one. Replaces loops
// that call yieldPoint() from a click handler.
//
// A close event comes between two steps unless a step turns the event loop itself (a message
// box shown during the step). A window whose steps never do can end the run at once and close:
// requestStop() then runToEnd() runs the finished callback and no further step (Sire Breed).
// A window whose step can show a box must not be deleted under it: it asks the runner to stop,
// ignores the close event and closes itself from the finished callback (the population
// windows' YearDriver):
//     void closeEvent(QCloseEvent* e) override {
//         if (m_runner.isRunning()) { m_closeAfterRun = true; m_runner.requestStop(); e->ignore(); return; }
//         ...
//     }

#include <QObject>
#include <QTimer>

#include <functional>

namespace tavir {

class StepRunner : public QObject {
    Q_OBJECT
public:
    // Returns true while more steps remain.
    using Step = std::function<bool()>;

    explicit StepRunner(QObject* parent = nullptr);

    // Starts calling step once per event-loop turn (or every intervalMs); finished runs once
    // when the step says it is done or after a requested stop. A running runner is not restarted
    // (returns false).
    bool start(Step step, std::function<void()> finished = {}, int intervalMs = 0);
    // The run ends before its next step; the step in progress completes.
    void requestStop();
    bool isRunning() const { return static_cast<bool>(m_step); }
    bool stopRequested() const { return m_stopRequested; }

    // Runs the remaining steps at once (tests and programs without an event loop).
    void runToEnd();

signals:
    void stepped();

private:
    void tick();
    void finish();

    QTimer m_timer;
    Step m_step;
    std::function<void()> m_finished;
    bool m_stopRequested = false;
};

} // namespace tavir
