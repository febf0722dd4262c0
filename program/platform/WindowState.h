#pragma once
// Small pieces of state every module window keeps: whether it is still being built, a
// stop request for its running loop, redraw on resize, and the clamp-and-warn range check.

#include "Counts.h"

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;
class QMdiSubWindow;
class QRect;
class QSize;
class QWidget;

namespace tavir {

class UiServices;

// Set while a window is being built; the window's resize handler draws nothing meanwhile.
class LoadingState {
public:
    bool isLoading() const { return m_depth > 0; }
private:
    friend class LoadingGuard;
    int m_depth = 0;
};

// Marks a window as loading for the lifetime of this object (nests).
class LoadingGuard {
public:
    explicit LoadingGuard(LoadingState& state) : m_state(state) { ++m_state.m_depth; }
    ~LoadingGuard() { --m_state.m_depth; }
    LoadingGuard(const LoadingGuard&) = delete;
    LoadingGuard& operator=(const LoadingGuard&) = delete;
private:
    LoadingState& m_state;
};

// A per-window flag: a stop button requests, the running loop tests it after each step.
class StopRequest {
public:
    void request() { m_requested = true; }
    void reset() { m_requested = false; }
    bool requested() const { return m_requested; }
private:
    bool m_requested = false;
};

// Calls redraw after each resize of the watched widget, unless the widget (or a window it
// sits in, an MDI frame included) is minimised or still loading. Restoring a minimised
// window it sits in redraws too, once, after the restore has settled. Owned by the widget.
class RedrawOnResize : public QObject {
    Q_OBJECT
public:
    RedrawOnResize(QWidget* watched, const LoadingState* loading, std::function<void()> redraw);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // True when a resize of the widget should redraw it now.
    static bool shouldRedraw(const QWidget* widget, const LoadingState* loading);
private:
    void watchWindows();
    QWidget* m_widget;
    const LoadingState* m_loading;
    std::function<void()> m_redraw;
    bool m_restorePending = false;
};

// Installs a RedrawOnResize on widget; returns it (the widget owns it).
RedrawOnResize* redrawOnResize(QWidget* widget, const LoadingState* loading, std::function<void()> redraw);

// A value outside lo..hi is set to the limit it crossed; the system beep sounds, a message
// box shows reason, and the corrected number is written back into box (when given).
// A value that is not a number counts as below lo. Returns whether it clamped.
bool ClampAndWarn(UiServices& ui, double& value, double lo, double hi, const QString& reason,
                  QLineEdit* box, const std::function<QString(double)>& format);
// The same, writing the number back in a field of the given width through the box's own
// formatter (a MaskEdBox) or the default MaskEdBox formatter.
bool ClampAndWarn(UiServices& ui, double& value, double lo, double hi, const QString& reason,
                  QLineEdit* box, int width);

// roundedCount (Counts.h) for a window that opens on a core-data field: a value outside
// lo..hi beeps and tells the user which field (what) was changed to what.
int CountFromCoreData(UiServices& ui, double value, int lo, int hi, const QString& what);

// The frame size a child window asked for when it opened (its default size); Window >
// Cascade gives it back. Without a recorded size, the window's preferred size in its frame.
void setDefaultFrameSize(QMdiSubWindow* frame, QSize size);
QSize defaultFrameSize(const QMdiSubWindow* frame);
// The smallest size a child frame is usable at: its window's layout minimum or set minimum,
// else (a window whose controls sit at fixed places) its default size when one is recorded,
// else its whole present size.
QSize usableMinimumSize(const QMdiSubWindow* frame);
// Moves frame wholly inside area, giving it size or, when the area is smaller, the area's
// size but never less than its usable minimum (the area then scrolls).
void placeInside(QMdiSubWindow* frame, QSize size, const QRect& area);
// The same for a module window that has changed its own size: its frame keeps inside its
// MDI area. Nothing happens outside an MDI area or for a maximised or minimised frame.
void keepInsideMdiArea(QWidget* window);
// A module window marked so moves up by 1000 twips when it is placed with its top more than
// 1000 twips down the area; the shell applies the rule once it has placed the window.
void setMovesUpWhenPlacedLow(QWidget* window);
void moveUpWhenPlacedLow(QMdiSubWindow* frame);

// Closes window together with its MDI frame after the current event, so a handler never
// deletes the window it runs in; nothing happens if the window is gone by then.
void closeWindowLater(QWidget* window);

} // namespace tavir
