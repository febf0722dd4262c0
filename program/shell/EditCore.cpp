/*
 * Builds a form of cells at fixed places, fills it from core() and writes edits back. One index
 * ties everything together: box i in m_cells, text i in m_shown and entry i of editCoreCells()
 * belong to the same value, so their order must stay the same. m_shown is the baseline that
 * store() passes along with the current texts, to tell edits from untouched cells. OK, Save and
 * the recalculation all go through store() and stop when it returns false. Opening the form
 * switches File Open off through the host, and closing it switches that on again.
 */
#include "EditCore.h"

#include "CoreData.h"
#include "Captions.h"
#include "DialogSupport.h"
#include "EditCoreCells.h"
#include "HelpContext.h"
#include "LangTexts.h"
#include "MaskEdBox.h"
#include "ShellHost.h"
#include "StrN.h"
#include "Twips.h"
#include "UiServices.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRect>

namespace tavir {
namespace {

// The QPointer turns null by itself when the window is deleted on close, so the next ShowEditCore
// builds a fresh editor instead of using a dead pointer.
QPointer<EditCoreWindow>& theWindow()
{
    static QPointer<EditCoreWindow> window;
    return window;
}

// In an MDI area the visible frame is the parent sub-window, so moving, closing and restoring must
// act on that; a window standing alone is its own frame.
QWidget* frameOf(QWidget* w)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) return sub;
    return w;
}

QRect twipsRect(int left, int top, int width = 615, int height = 270)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// Where a cell stands, in twips, from its array name and element.
QRect cellRect(const QString& name)
{
    const int open = name.indexOf(u'(');
    const QString base = open < 0 ? name : name.left(open);
    // "DirMeans(5)" splits into the base "DirMeans" and i = 5, chopped(1) dropping the closing
    // bracket. A name without a bracket, such as "pname", gets i = 0. Elements count from 0 here,
    // while the core data arrays count from 1.
    const int i = open < 0 ? 0 : name.mid(open + 1).chopped(1).toInt();
    static const int traitTops[] = {720, 960, 1200, 1440};
    if (base == QLatin1String("pname")) return twipsRect(3840, 120, 4455);
    if (base == QLatin1String("Tname")) return twipsRect(840, traitTops[i], 1575);
    if (base == QLatin1String("Th2")) return twipsRect(4560, traitTops[i], 495);
    struct Column { const char* base; int left; };
    static const Column columns[] = {{"Tshort", 2400}, {"TUnits", 3120}, {"Tsd", 3840}, {"Tew", 5160},
                                     {"Tiw", 6000},    {"Thd", 7080},    {"Thm", 7800}};
    for (const Column& c : columns)
        if (base == QLatin1String(c.base)) return twipsRect(c.left, traitTops[i]);
    if (base == QLatin1String("Tbreeds")) return twipsRect(120, 2400 + 240 * i, 1575);
    if (base == QLatin1String("DirMeans")) {
        // Elements run down a column of four before moving right: element 5 has 5 / 4 = 1 and 5 %
        // 4 = 1, so it stands at left 2520, top 2640.
        static const int lefts[] = {1680, 2520, 3360, 4200, 5280, 6120, 6960, 7800};
        return twipsRect(lefts[i / 4], 2400 + 240 * (i % 4));
    }
    if (base == QLatin1String("Corrs")) {
        // Each column holds a pair, the even element above the odd one: element 3 goes to column 1
        // (left 3480) in the lower row at 4080.
        static const int lefts[] = {2400, 3480, 4560, 5640, 6720, 7800};
        return twipsRect(lefts[i / 2], i % 2 == 0 ? 3840 : 4080);
    }
    if (base == QLatin1String("Tstru")) {
        // Elements 0 to 4 fill the left column and 5 to 8 the right one. The right column has no
        // cell at 5040, matching the gap between its labels at 4800 and 5280.
        static const int tops[] = {4560, 4800, 5040, 5280, 5520, 4560, 4800, 5280, 5520};
        return twipsRect(i < 5 ? 2400 : 5640, tops[i]);   // clear of the buttons on their right
    }
    // A name that matches no branch gets an empty rectangle, so a new kind of cell needs its own
    // place here before it can be seen.
    return {};
}

// A caption longer than its button gets a smaller font rather than losing its ends.
void fitCaption(QPushButton* b)
{
    QFont f = b->font();
    const int room = b->width() - 12;
    while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(b->text()) > room) f.setPointSizeF(f.pointSizeF() - 0.5);
    b->setFont(f);
}

} // namespace

EditCoreWindow::EditCoreWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EditCore"));
    setAttribute(Qt::WA_DeleteOnClose);
    struct Label { int n, left, top, width; };
    const Label labels[] = {
        {1, 1200, 120, 2560}, {2, 840, 480, 7700}, {3, 120, 720, 700}, {4, 120, 960, 700},
        {5, 120, 1200, 700}, {6, 120, 1440, 700}, {7, 2640, 1920, 5700}, {8, 720, 3600, 7700},
        {9, 240, 3840, 2100}, {10, 240, 4080, 2100}, {11, 240, 4560, 2100}, {12, 240, 4800, 2100},
        {13, 240, 5040, 2100}, {14, 240, 5280, 2100}, {15, 240, 5520, 2100}, {16, 3600, 4560, 1980},
        {17, 3600, 4800, 1980}, {18, 3600, 5280, 1980}, {19, 3600, 5520, 1980},
    };
    for (const Label& l : labels) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Label%1").arg(l.n));
        label->setGeometry(twipsRect(l.left, l.top, l.width, 240));
    }
    const QRect bars[] = {twipsRect(120, 2160, 1575), twipsRect(1680, 2160, 3600), twipsRect(5280, 2160, 3135)};
    std::array<QLineEdit*, 3> traitbar{};
    for (int i = 0; i < 3; ++i) {
        traitbar[static_cast<size_t>(i)] = new QLineEdit(this);
        traitbar[static_cast<size_t>(i)]->setObjectName(QStringLiteral("Traitbar(%1)").arg(i));
        traitbar[static_cast<size_t>(i)]->setReadOnly(true);
        traitbar[static_cast<size_t>(i)]->setFocusPolicy(Qt::NoFocus);
        traitbar[static_cast<size_t>(i)]->setGeometry(bars[i]);
        // Headings, not cells: no frame, the window's own background.
        traitbar[static_cast<size_t>(i)]->setFrame(false);
        traitbar[static_cast<size_t>(i)]->setStyleSheet(QStringLiteral("background: transparent"));
    }
    for (const EditCoreCell& c : editCoreCells()) {
        QLineEdit* box = nullptr;
        if (c.kind == CellKind::Name) {
            box = new QLineEdit(this);
        } else {
            // No mask: a cell keeps what is typed, and the store names a text that is no number.
            auto* number = new MaskEdBox(this);
            number->acceptEveryText();
            box = number;
        }
        box->setObjectName(c.name);
        box->setGeometry(cellRect(c.name));
        // Appending in table order is what makes an index from editCoreCellIndex() valid for
        // m_cells too.
        m_cells.push_back(box);
    }
    auto button = [this](const char* name, QRect r) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(r);
        return b;
    };
    auto* ok = button("OK", twipsRect(6360, 4475, 2055, 375));
    auto* save = button("Save", twipsRect(6360, 4875, 2055, 375));
    auto* cancel = button("Cancel", twipsRect(6360, 5280, 2055, 375));
    auto* recalc = button("RecalcIW", twipsRect(120, 5880, 8295, 375));   // below the last row of cells
    connect(ok, &QPushButton::clicked, this, &EditCoreWindow::okClicked);
    connect(save, &QPushButton::clicked, this, &EditCoreWindow::saveClicked);
    connect(cancel, &QPushButton::clicked, this, &EditCoreWindow::closeWindow);
    connect(recalc, &QPushButton::clicked, this, &EditCoreWindow::recalcClicked);

    // Form_Load
    SetCaptionsEditCore(this);
    setHelpContext(this, HelpContext);
    // Paired with closeEvent, which enables the command again. The hook is optional, so it is
    // tested before each call.
    if (shellHost().setFileOpenEnabled) shellHost().setFileOpenEnabled(false);
    BusyCursor busy(shellUi());
    resize(twipsToPixels(8600), twipsToPixels(6600));
    const CoreData& d = core();
    // The file of the core data when the editor opens; a later save elsewhere leaves it.
    setWindowTitle(LT("MV011_0001") + d.ParamFileName);
    // The baseline must be filled before the loop below, since showCell copies its text from
    // m_shown.
    m_shown = editCoreCellTexts(d);
    for (int i = 0; i < static_cast<int>(m_cells.size()); ++i) showCell(i);
    traitbar[0]->setText(LT("MV011_0002"));
    QString shortNames;
    for (int t = 1; t <= 4; ++t) shortNames += d.TraitNames[t][0] + QString(8, u' ');
    traitbar[1]->setText(shortNames);
    traitbar[2]->setText(shortNames);
    for (QLineEdit* bar : traitbar) bar->setCursorPosition(0);   // show the start of a long heading
    // Has to follow both the captions and the geometry, because it measures the button's text
    // against its width.
    fitCaption(recalc);
    // The cells sit at fixed places: never smaller than what holds them all.
    setMinimumSize(childrenRect().united(QRect(0, 0, 1, 1)).bottomRight().x() + twipsToPixels(120),
                   childrenRect().bottom() + twipsToPixels(120));
}

QLineEdit* EditCoreWindow::cell(const QString& name) const
{
    // A negative index means that no cell has this name, and the caller gets null.
    const int i = editCoreCellIndex(name);
    return i < 0 ? nullptr : cell(i);
}

void EditCoreWindow::showCell(int index)
{
    QLineEdit* box = cell(index);
    box->setText(m_shown.at(index));
    box->setCursorPosition(0);   // long texts show their start
}

// Sends the texts of all boxes, with the baseline and the scope, to storeEditCoreCells. On failure
// the offending cell gets the focus with its text selected, ready for retyping, and the baseline
// stays untouched.
bool EditCoreWindow::store(bool indexInputsOnly)
{
    QStringList texts;
    for (QLineEdit* box : m_cells) texts << box->text();
    const StoreScope scope = indexInputsOnly ? StoreScope::IndexInputs : StoreScope::All;
    const EditCoreStoreResult r = storeEditCoreCells(core(), texts, m_shown, scope);
    if (!r.ok) {
        const EditCoreCell& bad = editCoreCells().at(static_cast<size_t>(r.badCell));
        shellUi().message(editCoreBadCellMessage(bad, texts.at(r.badCell)), MsgButtons::Ok, MsgIcon::Warning,
                          windowTitle());
        cell(r.badCell)->setFocus();
        cell(r.badCell)->selectAll();
        return false;
    }
    const auto& cells = editCoreCells();
    // Only cells within the scope get a new baseline. An edit outside the index inputs keeps its
    // old entry after a recalculation, so the next OK still sees it as changed and stores it.
    for (int i = 0; i < texts.size(); ++i)
        if (!indexInputsOnly || cells[static_cast<size_t>(i)].indexInput) m_shown[i] = texts.at(i);
    return true;
}

bool EditCoreWindow::storeCoreData()
{
    if (!store(false)) return false;
    const CoreData& d = core();
    // The names shown in the main title may just have been edited, so the title is rebuilt after
    // the store. ListCoreData then refreshes the listing window, or opens one if there is none.
    if (QWidget* main = shellHost().mainWindow)
        main->setWindowTitle(LT("MV011_0003") + d.ParamFileName + QStringLiteral("  [ ") + d.SystemName
                             + QStringLiteral(" ]"));
    ListCoreData();
    return true;
}

void EditCoreWindow::okClicked() { storeCoreData(); }

void EditCoreWindow::saveClicked()
{
    // A rejected cell ends the save here, so the file is not written while the form holds a bad
    // number.
    if (!storeCoreData()) return;
    if (shellHost().saveParamFile) shellHost().saveParamFile();
}

void EditCoreWindow::recalcClicked()
{
    // The store comes first so that the dialog works with the inputs as typed; if a cell is
    // rejected, the dialog does not open.
    if (!store(true)) return;
    ShowCalcSelIndex();
    // The new weights in short: the fields keep every digit, and the cells are written back
    // only when the user types over them.
    const CoreData& d = core();
    // Cell Tiw(0) shows IndexWeights[1] and Tiw(3) shows IndexWeights[4]. Setting the baseline and
    // the box to the same short text makes the cell count as unchanged.
    for (int i = 0; i < 4; ++i) {
        const int index = editCoreCellIndex(QStringLiteral("Tiw(%1)").arg(i));
        m_shown[index] = strN(5, d.IndexWeights[static_cast<size_t>(i + 1)]);
        showCell(index);
    }
    ListCoreData();
}

// Closing the frame takes the sub-window away together with the editor. Nothing is stored on this
// path, so edits made since the last store are lost.
void EditCoreWindow::closeWindow() { frameOf(this)->close(); }

void EditCoreWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // A refused close must leave File Open disabled. Deletion on close is deferred, so m_closed
    // keeps a further close event from enabling the command twice.
    if (event->isAccepted() && !m_closed) {
        m_closed = true;
        if (shellHost().setFileOpenEnabled) shellHost().setFileOpenEnabled(true);
    }
}

EditCoreWindow* editCoreWindow() { return theWindow(); }

void ShowEditCore()
{
    QPointer<EditCoreWindow>& w = theWindow();
    if (w) {
        // An editor already open is kept with whatever has been typed in it; its cells are not
        // filled again from the core data.
        bringToFront(w);
        return;
    }
    w = new EditCoreWindow;
    ShellHost& host = shellHost();
    if (host.addChildWindow) {
        host.addChildWindow(w);
        // The move comes after addChildWindow because the editor has no sub-window as its parent
        // until the host has added it.
        frameOf(w)->move(0, 0);
    } else {
        w->show();
    }
}

void ShowEditCoreNormal()
{
    ShowEditCore();
    // Unlike ShowEditCore alone, this also brings a maximised editor back to its normal size.
    if (QWidget* frame = theWindow() ? frameOf(theWindow()) : nullptr)
        if (frame->isMaximized() || frame->isMinimized()) frame->showNormal();
}

} // namespace tavir
