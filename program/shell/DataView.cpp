#include "DataView.h"

#include "CoreData.h"
#include "CoreDataListing.h"
#include "Captions.h"
#include "DialogSupport.h"
#include "LangTexts.h"
#include "ShellHost.h"
#include "Twips.h"

#include <QFontDatabase>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

namespace tavir {
namespace {

QPointer<DataViewWindow>& theWindow()
{
    static QPointer<DataViewWindow> window;
    return window;
}

// The frame around the window: its MDI sub-window when it has one.
QWidget* frameOf(QWidget* w)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) return sub;
    return w;
}

int heightTwips(QWidget* w) { return w->height() * 15; }

} // namespace

DataViewWindow::DataViewWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DataView"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("Datalist"));
    m_expand = new QPushButton(this);
    m_expand->setObjectName(QStringLiteral("Expand"));
    m_update = new QPushButton(this);
    m_update->setObjectName(QStringLiteral("UpdateBut"));
    connect(m_expand, &QPushButton::clicked, this, &DataViewWindow::expandClicked);
    connect(m_update, &QPushButton::clicked, this, &DataViewWindow::refresh);

    // Form_Load
    SetCaptionsDataView(this);
    resize(twipsToPixels(3350), twipsToPixels(2060));
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies({QStringLiteral("Courier New"), font.family()});
    font.setPointSize(8);
    font.setBold(true);
    m_list->setFont(font);
    m_list->setGeometry(0, 0, twipsToPixels(3275), twipsToPixels(1500));
    m_expand->setGeometry(0, twipsToPixels(1485), twipsToPixels(1650), twipsToPixels(255));
    m_update->setGeometry(twipsToPixels(1650), twipsToPixels(1485), twipsToPixels(1725), twipsToPixels(255));
    refresh();
}

QStringList DataViewWindow::lines() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i) out << m_list->item(i)->text();
    return out;
}

void DataViewWindow::refresh()
{
    QScrollBar* bar = m_list->verticalScrollBar();
    const int first = bar->value();
    m_list->clear();
    m_list->addItems(coreDataListing(core()));
    bar->setValue(first);
}

void DataViewWindow::expandClicked()
{
    QWidget* frame = frameOf(this);
    frame->setWindowState(frame->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    QWidget* main = shellHost().mainWindow;
    const int step = main && heightTwips(main) > 8500 ? 5900 : 4400;
    const int grow = twipsToPixels(static_cast<int>(0.995 * step));
    const int extra = frame->height() - height();
    if (heightTwips(this) <= 3000) {
        m_expand->setText(LT("MV008_0002"));
        m_list->resize(m_list->width(), height() + grow);
        frame->resize(frame->width(), height() + grow + extra);
        m_expand->move(m_expand->x(), m_expand->y() + twipsToPixels(step));
        m_update->move(m_update->x(), m_update->y() + twipsToPixels(step));
    } else {
        m_expand->setText(LT("MV008_0001"));
        m_list->resize(m_list->width(), twipsToPixels(1500));
        frame->resize(frame->width(), height() - grow + extra);
        m_expand->move(m_expand->x(), m_expand->y() - twipsToPixels(step));
        m_update->move(m_update->x(), m_update->y() - twipsToPixels(step));
    }
    refresh();
}

DataViewWindow* dataViewWindow() { return theWindow(); }

void ListCoreData()
{
    QPointer<DataViewWindow>& w = theWindow();
    if (!w) {
        w = new DataViewWindow;
        ShellHost& host = shellHost();
        if (host.addChildWindow) {
            host.addChildWindow(w);
            // At the right-hand side of the main window's client area.
            if (host.mainWindow) {
                QWidget* frame = frameOf(w);
                const int left = host.mainWindow->width() - static_cast<int>(1.04 * frame->width());
                frame->move(std::max(0, left), twipsToPixels(50));
            }
        } else {
            w->show();
        }
    }
    w->refresh();
}

} // namespace tavir
