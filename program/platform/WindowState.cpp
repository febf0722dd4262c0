#include "WindowState.h"

#include "MaskEdBox.h"
#include "UiServices.h"

#include <QEvent>
#include <QLineEdit>
#include <QWidget>

#include <cmath>

namespace tavir {

RedrawOnResize::RedrawOnResize(QWidget* watched, const LoadingState* loading, std::function<void()> redraw)
    : QObject(watched), m_loading(loading), m_redraw(std::move(redraw))
{
    watched->installEventFilter(this);
}

bool RedrawOnResize::shouldRedraw(const QWidget* widget, const LoadingState* loading)
{
    if (!widget || (loading && loading->isLoading())) return false;
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->isMinimized()) return false;
    return true;
}

bool RedrawOnResize::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && m_redraw && shouldRedraw(qobject_cast<QWidget*>(watched), m_loading))
        m_redraw();
    return false;
}

RedrawOnResize* redrawOnResize(QWidget* widget, const LoadingState* loading, std::function<void()> redraw)
{
    return widget ? new RedrawOnResize(widget, loading, std::move(redraw)) : nullptr;
}

bool ClampAndWarn(UiServices& ui, double& value, double lo, double hi, const QString& reason,
                  QLineEdit* box, const std::function<QString(double)>& format)
{
    if (!std::isnan(value) && value >= lo && value <= hi) return false;
    value = (std::isnan(value) || value < lo) ? lo : hi;
    ui.beep();
    ui.message(reason);
    if (box) box->setText(format ? format(value) : QString::number(value));
    return true;
}

bool ClampAndWarn(UiServices& ui, double& value, double lo, double hi, const QString& reason,
                  QLineEdit* box, int width)
{
    const auto* masked = qobject_cast<MaskEdBox*>(box);
    return ClampAndWarn(ui, value, lo, hi, reason, box, [&](double v) {
        return masked ? masked->format(v, width) : MaskEdBox::formatDefault(v, width);
    });
}

} // namespace tavir
