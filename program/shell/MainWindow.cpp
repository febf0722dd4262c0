#include "MainWindow.h"

#include <QAbstractButton>

#include "Captions.h"
#include "DialogSupport.h"
#include "Frm_Splash.h"
#include "HelpContext.h"
#include "HelpMenu.h"
#include "LangFrm.h"
#include "LangTexts.h"
#include "Launcher.h"
#include "MaskEdBox.h"
#include "ModuleWindows.h"
#include "ProgramIcon.h"
#include "ShellHost.h"
#include "TextFile.h"
#include "TextFileWindow.h"
#include "UiServices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QStandardPaths>
#include <QStyle>

namespace tavir {

ShellPaths ShellPaths::forApplication()
{
    ShellPaths p;
    p.programDir = QCoreApplication::applicationDirPath();
    p.configDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    p.lockDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (p.lockDir.isEmpty()) p.lockDir = QDir::tempPath();
    p.workDir = QDir::currentPath();
    return p;
}

void closeChildWindow(QWidget* window)
{
    if (!window) return;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) frame->close();
    else window->close();
}

MainWindow::MainWindow(UiServices& ui, ShellPaths paths, QWidget* parent)
    : QMainWindow(parent), m_ui(ui), m_paths(std::move(paths)),
      m_lang(ui, LangTexts::instance(), m_paths.programDir, m_paths.configDir), m_files(ui, core()),
      m_instance(m_paths.lockDir, m_paths.workDir)
{
    setObjectName(QStringLiteral("Tavir"));
    setWindowTitle(QStringLiteral("Tavir"));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MDIForm"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    setWindowIcon(programIcon());
    if (qApp) qApp->setWindowIcon(programIcon());   // every child window takes it too
    buildMenus();
    m_mainMenus = menuBar()->actions();
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainWindow::updateMergedMenus);
    // The active child's own menu bar shares this window with the main bar; its access keys
    // come first (see eventFilter).
    menuBar()->installEventFilter(this);
    qApp->installEventFilter(this);   // a child's buttons, for keys the main bar shares
    resize(1000, 720);

    // Every read and write of a parameter file sets the caption.
    m_files.setMainCaption = [this](const QString& caption) { setWindowTitle(caption); };
    m_files.listCoreData = [] { ListCoreData(); };

    // F1 in any window or dialog of the program, modal ones included.
    new HelpKey([this](QWidget* target) { contextHelpFor(target); }, this);

    ShellHost& host = shellHost();
    host.ui = &m_ui;
    host.mainWindow = this;
    host.addChildWindow = [this](QWidget* w) { addChildWindow(w); };
    host.saveParamFile = [this] { mnuFileSave_Click(); };
    host.setFileOpenEnabled = [this](bool on) { m_fileOpen->setEnabled(on); };
    MaskEdBox::setRefusalSound([] {
        if (UiServices* ui = shellHost().ui) ui->beep();
        else QApplication::beep();
    });
}

MainWindow::~MainWindow()
{
    // The children close while QWidget's destructor runs, after this object's own part is gone.
    m_mdi->disconnect(this);
    for (QMdiSubWindow* frame : m_mdi->subWindowList()) frame->disconnect(this);
    ShellHost& host = shellHost();
    if (host.mainWindow == this || !host.mainWindow) host = ShellHost{};
}

QAction* MainWindow::item(QMenu* menu, const char* name, const QString& text)
{
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    const auto menu = [this](QMenuBar* b, const char* name, const QString& title) {
        QMenu* m = b->addMenu(title);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };

    QMenu* file = menu(bar, "mnuFile", tr("&File"));
    m_fileOpen = item(file, "mnuFileOpen", tr("&Open Core Data file"));
    connect(m_fileOpen, &QAction::triggered, this, &MainWindow::mnuFileOpen_Click);
    connect(item(file, "mnuFileSave", tr("&Save Core Data file")), &QAction::triggered, this, &MainWindow::mnuFileSave_Click);
    connect(item(file, "mnuFileExit", tr("E&xit")), &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menu(bar, "mnuEdit", tr("&Edit"));
    connect(item(edit, "mnuEditCore", tr("Edit Core &Data")), &QAction::triggered, this, [this] {
        BusyCursor busy(m_ui);
        ShowEditCore();
    });

    QMenu* mod = menu(bar, "mnuMod", tr("&Modules"));
    for (const ModuleInfo& info : moduleTable()) {
        const Module m = info.module;
        connect(item(mod, info.menuControl, WindowRegistry::className(m)), &QAction::triggered, this,
                [m] { OpenModuleWindow(m); });
    }
    QMenu* unsupported = mod->addMenu(tr("&Unsupported modules"));
    unsupported->setObjectName(QStringLiteral("mnuModUnsupport"));
    connect(item(unsupported, "mnuModMate", tr("&Mate - Crossing with selection and costs")), &QAction::triggered,
            this, [] { OpenMateWindow(); });

    QMenu* view = menu(bar, "mnuView", tr("&View"));
    connect(item(view, "mnuViewData", tr("View Core &Data")), &QAction::triggered, this, [] { ShowDataView(); });
    connect(item(view, "mnuViewLaunch", tr("View activity &launcher")), &QAction::triggered, this,
            &MainWindow::mnuViewLaunch_Click);

    QMenu* lang = menu(bar, "Mnu_Language", tr("&Language"));
    connect(item(lang, "Mnu_SetLang", tr("Set Language")), &QAction::triggered, this, &MainWindow::Mnu_SetLang_Click);
    connect(item(lang, "Mnu_English", tr("&English")), &QAction::triggered, this,
            [this] { chooseLanguageNamed(QStringLiteral("english")); });
    connect(item(lang, "Mnu_Spanish", tr("&Spanish")), &QAction::triggered, this,
            [this] { chooseLanguageNamed(QStringLiteral("spanish")); });
    connect(item(lang, "Mnu_LangOpt", tr("Show Language Option at Startup")), &QAction::triggered, this,
            &MainWindow::Mnu_LangOpt_Click);

    m_winMenu = menu(bar, "mnuWin", tr("&Window"));
    connect(item(m_winMenu, "mnuWinCas", tr("&Cascade")), &QAction::triggered, this, &MainWindow::cascadeChildren);
    connect(item(m_winMenu, "mnuWinTileH", tr("Tile &horizonatally")), &QAction::triggered, this,
            [this] { tileChildren(Qt::Horizontal); });
    connect(item(m_winMenu, "mnuWinTileV", tr("Tile &vertically")), &QAction::triggered, this,
            [this] { tileChildren(Qt::Vertical); });
    connect(item(m_winMenu, "MnuWinArr", tr("&Arrange icons")), &QAction::triggered, this, [this] {
        // Minimised windows in a row along the bottom edge.
        int x = 0;
        const QRect area = m_mdi->viewport()->rect();
        for (QMdiSubWindow* s : m_mdi->subWindowList()) {
            if (!s->isMinimized()) continue;
            s->move(x, area.height() - s->height());
            x += s->width();
        }
    });
    m_winMenu->addSeparator();
    connect(m_winMenu, &QMenu::aboutToShow, this, &MainWindow::fillWindowMenu);

    QMenu* help = menu(bar, "mnuHelp", tr("&Help"));
    connect(item(help, "mnuHelpCon", tr("&Contents of Tavir help")), &QAction::triggered, this,
            [this] { m_ui.showHelp(mainHelpFile(), 0); });
    connect(item(help, "mnuHelpTech", tr("&Technical help from notes")), &QAction::triggered, this,
            [this] { m_ui.showHelp(techHelpFile(), 0); });
    QMenu* topic = help->addMenu(tr("Current &Topic"));
    topic->setObjectName(QStringLiteral("mnuHelpTopic"));
    connect(item(topic, "mnuHelpTopicHow", tr("&How to use this module")), &QAction::triggered, this,
            &MainWindow::contextHelp);
    connect(item(topic, "mnuHelpTopicTech", tr("&Technical help from notes")), &QAction::triggered, this,
            [this] { TechNotesTopic(m_ui, activeClassName()); });
    connect(item(topic, "mnuHelpTopicExercise", tr("&Exercise using this module")), &QAction::triggered, this,
            [this] { mnuHelpTopicExercise(m_ui, activeClassName()); });
    connect(item(topic, "mnuHelpTopicQuiz", tr("&Quiz on this topic area")), &QAction::triggered, this,
            [this] { mnuHelpTopicQuiz(m_ui, activeClassName()); });
    connect(item(help, "mnuHelpAbout", tr("&About")), &QAction::triggered, this, [this] {
        DismissSplash(m_ui);
        showAboutBox(m_ui);
    });
}

namespace {

// Shares length out among parts that each need at least their need: as evenly as the needs
// allow, filling the length exactly when it holds them all; else each part gets its need.
QList<int> shareOut(const QList<int>& needs, int length)
{
    const auto total = [&needs](int level) {
        int sum = 0;
        for (int need : needs) sum += qMax(need, level);
        return sum;
    };
    if (total(0) >= length) return needs;
    // The highest common level the parts below it can be raised to, then the pixels left over.
    int low = 0, high = length;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (total(mid) <= length) low = mid;
        else high = mid - 1;
    }
    QList<int> sizes;
    int left = length - total(low);
    for (int need : needs) {
        int size = qMax(need, low);
        if (need <= low && left > 0) {
            ++size;
            --left;
        }
        sizes << size;
    }
    return sizes;
}

// The places of windows tiled in columns over room, in order down each column and column
// after column: side by side while each keeps its usable width, else in a grid of about
// sqrt(n) columns while each keeps its usable size. Else each takes its roomy size (at least
// its usable one) and a column as many as its height holds (at least one); the tiles then
// reach past the room. Columns share the width and each column's windows its height as
// evenly as their sizes allow.
QList<QRect> tileColumns(const QList<QSize>& usable, const QList<QSize>& roomy, QSize room)
{
    const int n = int(usable.size());
    const auto place = [&](const QList<int>& counts, const QList<QSize>& sizes) {
        QList<int> widths;
        int first = 0;
        for (int count : counts) {
            int widest = 0;
            for (int k = first; k < first + count; ++k) widest = qMax(widest, sizes[k].width());
            widths << widest;
            first += count;
        }
        widths = shareOut(widths, room.width());
        QList<QRect> tiles;
        int x = 0;
        first = 0;
        for (qsizetype column = 0; column < counts.size(); ++column) {
            QList<int> heights;
            for (int k = first; k < first + counts[column]; ++k) heights << sizes[k].height();
            int y = 0;
            for (int h : shareOut(heights, room.height())) {
                tiles << QRect(x, y, widths[column], h);
                y += h;
            }
            x += widths[column];
            first += counts[column];
        }
        return tiles;
    };
    const auto fits = [&](const QList<QRect>& tiles) {
        QRect extent;
        for (const QRect& t : tiles) extent |= t;
        return extent.width() <= room.width() && extent.height() <= room.height();
    };
    QList<QRect> tiles = place(QList<int>(n, 1), usable);
    if (fits(tiles)) return tiles;
    // The grid: the windows shared out over the columns as evenly as they go, the first
    // columns taking the extra ones.
    const int columns = qMax(1, int(std::ceil(std::sqrt(double(n)))));
    QList<int> counts;
    for (int column = 0; column < columns; ++column) counts << n / columns + (column < n % columns ? 1 : 0);
    counts.removeAll(0);
    tiles = place(counts, usable);
    if (fits(tiles)) return tiles;
    // Columns as high as the area, as many as the windows need; the area scrolls across.
    counts.clear();
    int height = 0;
    for (int k = 0; k < n; ++k) {
        if (counts.isEmpty() || height + roomy[k].height() > room.height()) {
            counts << 0;
            height = 0;
        }
        ++counts.back();
        height += roomy[k].height();
    }
    return place(counts, roomy);
}

} // namespace

void MainWindow::fillWindowMenu()
{
    qDeleteAll(m_windowItems);
    m_windowItems.clear();
    const QList<QMdiSubWindow*> list = m_mdi->subWindowList();
    QMdiSubWindow* current = m_mdi->currentSubWindow();
    for (int i = 0; i < list.size(); ++i) {
        QMdiSubWindow* s = list[i];
        // Access keys 1 to 9 only: a tenth window would repeat the key "1".
        QString title = s->windowTitle();
        title.replace(u'&', QStringLiteral("&&"));
        const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QString::number(i + 1);
        QAction* a = m_winMenu->addAction(number + u' ' + title);
        a->setCheckable(true);
        a->setChecked(s == current);
        connect(a, &QAction::triggered, this, [this, s = QPointer<QMdiSubWindow>(s)] {
            if (!s) return;
            if (s->isMinimized()) s->showNormal();
            m_mdi->setActiveSubWindow(s);
        });
        m_windowItems << a;
    }
}

void MainWindow::addChildWindow(QWidget* window)
{
    // The size the window gave itself (or its preferred size) inside the frame's decoration.
    const QSize wanted = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    QMdiSubWindow* frame = m_mdi->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowIcon(programIcon());
    connect(frame, &QMdiSubWindow::windowStateChanged, this, &MainWindow::updateMergedMenus);
    frame->show();
    window->show();
    // Beside a maximised child the new one opens maximised too, filling the area.
    if (frame->isMaximized()) {
        m_mdi->setActiveSubWindow(frame);
        return;
    }
    const QSize decoration = frame->size() - window->size();
    setDefaultFrameSize(frame, wanted + decoration);
    placeInside(frame, wanted + decoration, m_mdi->viewport()->rect());
    moveUpWhenPlacedLow(frame);
    m_mdi->setActiveSubWindow(frame);
    // Once its layouts have settled a window may need more room than it asked for: place it
    // again, unless the user has moved on already.
    QTimer::singleShot(0, frame, [this, frame, size = wanted + decoration, placed = frame->geometry()] {
        if (frame->geometry() == placed && !frame->isMaximized() && !frame->isMinimized())
            placeInside(frame, size, m_mdi->viewport()->rect());
    });
}

QList<QMdiSubWindow*> MainWindow::arrangedChildren() const
{
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* s : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (s->isVisible() && !s->isMinimized()) shown << s;
    return shown;
}

void MainWindow::cascadeChildren()
{
    QList<QMdiSubWindow*> shown = arrangedChildren();
    if (shown.isEmpty()) return;
    // The window in use stays in use and comes last, over the cascade: raising the others
    // leaves it above them, so placed anywhere else it would lie over the titles after it.
    if (QMdiSubWindow* current = m_mdi->currentSubWindow(); shown.removeOne(current)) shown.append(current);
    // The cascade starts at the view's top left corner with the area's scroll bars at their
    // origin, and fills the area as it is without them: they go once every window is inside.
    m_mdi->horizontalScrollBar()->setValue(0);
    m_mdi->verticalScrollBar()->setValue(0);
    const QRect area(QPoint(0, 0), m_mdi->maximumViewportSize());
    // One step down shows a whole title bar (with its frame edge) above the next window.
    const QWidget* first = shown.front();
    const int step = qMax(16, shown.front()->widget() ? shown.front()->widget()->y()
                                                      : first->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QPoint corner = area.bottomRight() + QPoint(1, 1);
    QList<QSize> usable;
    for (QMdiSubWindow* s : shown) usable << usableMinimumSize(s);
    const auto fits = [&](QPoint at, QSize size) {
        return at.x() + size.width() <= corner.x() && at.y() + size.height() <= corner.y();
    };
    // Windows step down a column by a title bar; a new column starts at the top, a step right
    // of the column before, so it covers no title's start. The step across is narrowed (down
    // to a few pixels, then to none) until every window fits at its usable size without going
    // round again.
    const auto plan = [&](int across, bool& whole) {
        QList<QPoint> places;
        whole = true;
        int columnX = area.left(), inColumn = 0, pass = 0, lastX = area.left();
        QPoint at = area.topLeft();
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const QSize need = usable[i];
            if (inColumn > 0 && !fits(at, need)) {
                columnX = lastX + qMax(across, 6);
                at = QPoint(columnX, area.top());
                inColumn = 0;
            }
            if (!fits(at, need)) {
                // Past the right edge: the columns start again at the left, half a step along,
                // and the window keeps inside the area as far as the area holds it.
                if (need.width() <= area.width() && need.height() <= area.height()) whole = false;
                if (at.x() + need.width() > corner.x()) {
                    columnX = area.left() + (++pass * step / 2) % step;
                    at = QPoint(columnX, area.top());
                    inColumn = 0;
                }
                at = QPoint(qMax(area.left(), qMin(at.x(), corner.x() - need.width())),
                            qMax(area.top(), qMin(at.y(), corner.y() - need.height())));
            }
            places << at;
            lastX = at.x();
            at += QPoint(across, step);
            ++inColumn;
        }
        return places;
    };
    bool whole = false;
    QList<QPoint> places;
    // Last, straight down: the title bars of a column then lie one under the other.
    for (int across = step; !whole; across = across > 6 ? across * 2 / 3 : -1) {
        places = plan(qMax(across, 0), whole);
        if (across < 0) break;
    }
    if (!whole) places = plan(step, whole);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QMdiSubWindow* s = shown[i];
        if (s->isMaximized()) s->showNormal();
        const QPoint at = places[i];
        // Its own default size, shrunk to the room left from its place, never below its usable size.
        const QSize room(corner.x() - at.x(), corner.y() - at.y());
        s->setGeometry(QRect(at, defaultFrameSize(s).boundedTo(room).expandedTo(usable[i])));
        s->raise();
    }
    m_mdi->setActiveSubWindow(shown.back());
}

void MainWindow::tileChildren(Qt::Orientation orientation)
{
    const QList<QMdiSubWindow*> shown = arrangedChildren();
    if (shown.isEmpty()) return;
    for (QMdiSubWindow* s : shown)
        if (s->isMaximized()) s->showNormal();
    // Planned as columns; tiling horizontally plans the rows as columns of the turned area.
    const bool vertical = orientation == Qt::Vertical;
    const auto turn = [vertical](QSize s) { return vertical ? s : s.transposed(); };
    const QSize whole = turn(m_mdi->maximumViewportSize());
    // Where the area cannot hold them all, no window becomes a strip: each has at least its
    // default size or half the area, whichever is less.
    QList<QSize> usable, roomy;
    for (QMdiSubWindow* s : shown) {
        usable << turn(usableMinimumSize(s));
        roomy << turn(defaultFrameSize(s)).boundedTo(whole / 2).expandedTo(usable.back());
    }
    // The tiles start at the view's top left corner, the area's scroll bars at their origin.
    m_mdi->horizontalScrollBar()->setValue(0);
    m_mdi->verticalScrollBar()->setValue(0);
    const QSize bars = turn(QSize(m_mdi->verticalScrollBar()->sizeHint().width(),
                                  m_mdi->horizontalScrollBar()->sizeHint().height()));
    // A scroll bar takes its room from the other direction: plan again in what it leaves.
    QSize room = whole;
    QList<QRect> tiles;
    for (int pass = 0; pass < 3; ++pass) {
        tiles = tileColumns(usable, roomy, room);
        QRect extent;
        for (const QRect& t : tiles) extent |= t;
        const QSize next(whole.width() - (extent.height() > room.height() ? bars.width() : 0),
                         whole.height() - (extent.width() > room.width() ? bars.height() : 0));
        if (next == room) break;
        room = next;
    }
    for (qsizetype i = 0; i < shown.size(); ++i)
        shown[i]->setGeometry(vertical ? tiles[i] : QRect(tiles[i].topLeft().transposed(), tiles[i].size().transposed()));
}

void MainWindow::updateMergedMenus()
{
    QMdiSubWindow* s = m_mdi->currentSubWindow();
    QMenuBar* childBar = nullptr;
    if (s && s->isMaximized() && s->widget()) childBar = s->widget()->findChild<QMenuBar*>();
    if (childBar == m_mergedBar && (childBar || menuBar()->actions() == m_mainMenus)) return;
    if (m_mergedBar) m_mergedBar->show();
    m_mergedBar = childBar;
    QMenuBar* bar = menuBar();
    for (QAction* a : bar->actions()) bar->removeAction(a);
    if (!childBar) {
        bar->addActions(m_mainMenus);
        return;
    }
    // One bar: the child's own menus, then the Window menu to reach the other windows.
    childBar->hide();
    bar->addActions(childBar->actions());
    bar->addAction(m_winMenu->menuAction());
}

QMenuBar* MainWindow::activeChildMenuBar() const
{
    // A maximised child's menus stand in the main bar already.
    QMdiSubWindow* s = m_mdi->currentSubWindow();
    if (!s || s->isMaximized() || s->isMinimized() || !s->widget()) return nullptr;
    QMenuBar* bar = s->widget()->findChild<QMenuBar*>();
    return bar && bar != m_mergedBar && bar->isVisibleTo(s) ? bar : nullptr;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Both bars take Alt+letter in this one top-level window, so Qt may hand a key the child's
    // bar also has to the main bar: open the child's menu instead, as its own bar would.
    if (watched == menuBar() && event->type() == QEvent::Shortcut) {
        const QKeySequence key = static_cast<QShortcutEvent*>(event)->key();
        if (QMenuBar* bar = activeChildMenuBar()) {
            for (QAction* a : bar->actions()) {
                if (a->isSeparator() || !a->isVisible() || !a->isEnabled() || QKeySequence::mnemonic(a->text()) != key)
                    continue;
                if (!a->menu()) {   // an item on the bar itself (a Help item): chosen at once
                    a->activate(QAction::Trigger);
                    return true;
                }
                bar->setActiveAction(a);
                for (QAction* first : a->menu()->actions())
                    if (!first->isSeparator() && first->isVisible() && first->isEnabled()) {
                        a->menu()->setActiveAction(first);
                        break;
                    }
                return true;
            }
        }
        // The active child's button with that access key is pressed, as in a dialog; where
        // several share it, each press takes the focus on to the next of them.
        const QList<QAbstractButton*> buttons = activeChildButtons(key);
        if (buttons.size() == 1) {
            buttons.front()->animateClick();
            return true;
        }
        if (!buttons.isEmpty()) {
            const qsizetype focused = buttons.indexOf(qobject_cast<QAbstractButton*>(QApplication::focusWidget()));
            buttons.at((focused + 1) % buttons.size())->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    } else if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        // Qt hands a shared key to each owner in turn, and a button's turn only focuses it.
        // When the key is shared only with the menu bars, the child's one button is pressed.
        const QList<QAbstractButton*> buttons = activeChildButtons(static_cast<QShortcutEvent*>(event)->key());
        if (buttons.size() == 1 && buttons.front() == watched) {
            buttons.front()->animateClick();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QList<QAbstractButton*> MainWindow::activeChildButtons(const QKeySequence& key) const
{
    QList<QAbstractButton*> out;
    QMdiSubWindow* s = m_mdi->currentSubWindow();
    if (!s || s->isMinimized() || !s->widget()) return out;
    for (QAbstractButton* b : s->widget()->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == key) out << b;
    return out;
}

LangFrm* MainWindow::langDialog() const { return m_langFrm; }

Launcher* MainWindow::launcher() const { return m_launcher; }

QWidget* MainWindow::activeChild() const
{
    QMdiSubWindow* s = m_mdi->currentSubWindow();
    return s ? s->widget() : nullptr;
}

std::optional<QString> MainWindow::activeClassName() const
{
    QWidget* w = activeChild();
    if (!w) return std::nullopt;
    const QString name = windowClassName(w);
    return name.isEmpty() ? w->objectName() : name;
}

void MainWindow::contextHelp() { contextHelpFor(activeChild()); }

void MainWindow::contextHelpFor(QWidget* target)
{
    // The topic of the window or dialog around target; the main window's own parts (menu bar,
    // empty area) and dialogs without a topic stand for the active child window.
    long context = helpContextOf(target);
    if (!context) context = helpContextOf(activeChild());
    m_ui.showHelp(m_helpFile.isEmpty() ? mainHelpFile() : m_helpFile, context);
}

void MainWindow::InitLanguage()
{
    m_lang.ReadLangSetting();
    m_lang.LangNo = m_lang.settingLanguage();
    m_lang.FindLangName();
    m_lang.LoadLangTexts();
    SetCaptionsTavir(this);
    if (m_lang.showDialogAtStart()) {
        show();
        Mnu_SetLang_Click();
    }
}

void MainWindow::MDIForm_Load(const QString& commandLine)
{
    InitLanguage();
    if (!commandLine.isEmpty() && m_instance.anotherCopyRunning())
        m_ui.message(LT("MV013_0001") + QStringLiteral("\r\r") + LT("MV013_0002") + u'\r' + LT("MV013_0003"),
                     MsgButtons::Ok, MsgIcon::Warning, LT("MV013_0004"));
    show();
    m_helpFile = mainHelpFile();
    CoreData& data = core();
    data.StartDir = m_paths.workDir;
    // A failed read leaves the shipped production system, not an empty one.
    data.assignProductionSystem(CoreData::builtInDefault());
    data.resetChosenLists();
    data.ParamFileName = QStringLiteral("default.tvr");
    m_files.ReadParamFile();

    const CommandLineAction action = commandLineAction(commandLine);
    switch (action.kind) {
    case CommandLineAction::OpenModule:
        OpenModuleWindow(action.module);
        return;
    case CommandLineAction::OpenParamFile:
        m_files.OpenParamFile();
        return;
    case CommandLineAction::LoadMate:
        OpenMateWindow();
        break;
    case CommandLineAction::WriteTestOnly:
        break;
    }
    writeTest(m_ui, m_paths.workDir);
}

void MainWindow::mnuFileOpen_Click()
{
    DismissSplash(m_ui);
    m_files.OpenParamFile();
}

void MainWindow::mnuFileSave_Click()
{
    DismissSplash(m_ui);
    m_files.SaveParamFileAs();
}

void MainWindow::mnuViewLaunch_Click()
{
    DismissSplash(m_ui);
    if (!m_launcher) {
        Launcher::Actions actions;
        actions.openParamFile = [this] { m_files.OpenParamFile(); };
        actions.exitProgram = [this] { close(); };
        m_launcher = new Launcher(m_ui, std::move(actions), this);
    }
    m_launcher->showPage();
}

void MainWindow::Mnu_SetLang_Click()
{
    if (m_langFrm) {
        bringToFront(m_langFrm);
        return;
    }
    m_langFrm = new LangFrm(m_lang, m_paths.programDir, [this] { afterLanguageChange(); });
    addChildWindow(m_langFrm);
    if (auto* frame = qobject_cast<QMdiSubWindow*>(m_langFrm->parentWidget())) {
        frame->adjustSize();
        const QRect area = m_mdi->viewport()->rect();
        frame->move(qMax(0, (area.width() - frame->width()) / 2), qMax(0, (area.height() - frame->height()) / 2));
    }
}

void MainWindow::chooseLanguageNamed(const QString& sought)
{
    for (const LangModule::Entry& e : m_lang.languages())
        if (e.name.toLower() == sought) m_lang.LangNo = e.number;
    m_lang.SaveLangSetting();
    m_lang.FindLangName();
    m_lang.LoadLangTexts();
    afterLanguageChange();
}

void MainWindow::Mnu_LangOpt_Click()
{
    m_lang.ReadLangSetting();
    m_lang.saveSettingLine(QStringLiteral("LO:1") + m_lang.LangSettingLine.mid(4));
}

void MainWindow::afterLanguageChange() { SetCaptionsTavir(this); }

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program: nothing is saved, and nothing is asked but a
    // text window's question about its unsaved changes. Every such window asks before any
    // window closes, so a Cancel keeps the program open with everything as it was.
    QList<TextFileWindow*> edited;
    for (QMdiSubWindow* s : m_mdi->subWindowList())
        if (auto* text = qobject_cast<TextFileWindow*>(s->widget())) {
            if (!text->confirmClose()) {
                event->ignore();
                return;
            }
            edited << text;
        }
    for (TextFileWindow* text : edited) text->setCloseConfirmed();
    event->accept();
    // Each child hears of the close first, so a running simulation stops after the year in
    // progress instead of running on unseen until its last year.
    m_mdi->closeAllSubWindows();
    DismissSplash(m_ui);
    if (m_launcher) m_launcher->hide();
    // Ends the running event loops. With none running (a window closed outside exec) exit()
    // would leave the thread flagged to quit, and every later event loop would return at once.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

} // namespace tavir
