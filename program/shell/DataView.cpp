#include "DataView.h"

#include "CoreData.h"
#include "CoreDataListing.h"
#include "Captions.h"
#include "DialogSupport.h"
#include "LangTexts.h"
#include "ShellHost.h"
#include "Twips.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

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
    QFont font(QStringLiteral("Courier New"), 8);
    font.setBold(true);
    if (!QFontInfo(font).fixedPitch()) {
        // Without Courier New any fixed-pitch face keeps the columns of the listing aligned.
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(8);
        font.setBold(true);
    }
    m_list->setFont(font);
    refresh();

    // Wide enough for the longest line and high enough for the trait table, so the short
    // window reads without scrolling across.
    const QFontMetrics fm(font);
    int textWidth = 0;
    for (const QString& line : lines()) textWidth = std::max(textWidth, fm.horizontalAdvance(line));
    const int frame = 2 * m_list->frameWidth();
    const int listWidth = std::max(twipsToPixels(3275),
                                   textWidth + frame + m_list->verticalScrollBar()->sizeHint().width() + 8);
    const int row = std::max(fm.height(), m_list->sizeHintForRow(0));
    m_shortListHeight = std::max(twipsToPixels(1500), 7 * row + frame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Resizable down to three lines above the buttons (each wide enough for its caption, the
    // longer of Expand's two included), never to a bare title bar.
    const QFontMetrics bm(m_expand->font());
    const int expandText = std::max(bm.horizontalAdvance(LT("MV008_0001")), bm.horizontalAdvance(LT("MV008_0002")));
    const int expandWidth = m_expand->sizeHint().width() - bm.horizontalAdvance(m_expand->text())
                          + std::max(expandText, bm.horizontalAdvance(m_expand->text()));
    const int buttonWidth = std::max(expandWidth, m_update->sizeHint().width());
    setMinimumSize(std::max(twipsToPixels(1650), 2 * buttonWidth), 3 * row + frame + buttonHeight());
    placeControls(listWidth, m_shortListHeight);
}

int DataViewWindow::buttonHeight() const { return std::max(twipsToPixels(255), m_expand->sizeHint().height()); }

void DataViewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The list takes what the user gives the window; the buttons stay under it.
    const int listHeight = std::max(0, height() - buttonHeight());
    m_list->setGeometry(0, 0, width(), listHeight);
    m_expand->setGeometry(0, listHeight, width() / 2, buttonHeight());
    m_update->setGeometry(width() / 2, listHeight, width() - width() / 2, buttonHeight());
}

// The list at the top, the two buttons side by side right under it.
void DataViewWindow::placeControls(int listWidth, int listHeight)
{
    const int buttons = buttonHeight();
    m_list->setGeometry(0, 0, listWidth, listHeight);
    m_expand->setGeometry(0, listHeight, listWidth / 2, buttons);
    m_update->setGeometry(listWidth / 2, listHeight, listWidth - listWidth / 2, buttons);
    QWidget* frame = frameOf(this);
    const int extraW = frame->width() - width(), extraH = frame->height() - height();
    resize(listWidth, listHeight + buttons);
    if (frame != this) frame->resize(listWidth + extraW, listHeight + buttons + extraH);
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
    if (heightTwips(this) <= 3000) {
        m_expand->setText(LT("MV008_0002"));
        placeControls(m_list->width(), m_shortListHeight + grow);
    } else {
        m_expand->setText(LT("MV008_0001"));
        placeControls(m_list->width(), m_shortListHeight);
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

void ShowDataView()
{
    if (DataViewWindow* w = theWindow()) bringToFront(w);
    else ListCoreData();
}

void ShowDataViewRefreshed()
{
    ListCoreData();
    if (DataViewWindow* w = theWindow()) bringToFront(w);
}

} // namespace tavir
