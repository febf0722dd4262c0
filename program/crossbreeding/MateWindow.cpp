/*
 * Takes eleven numbers and a report level, writes them together with the core data to a work file,
 * runs the mate library and opens the report it leaves. One index from 0 to 10 ties together a
 * box, its label, its default, its MateBoxes field and its text check. clickRun checks the input
 * and prepares the files, then posts runLibrary through the event loop; m_callPending marks the
 * time between the two. Both steps use the process's current directory, which must therefore stay
 * the same from one to the other.
 */
#include "MateWindow.h"

#include "Captions.h"
#include "CoreData.h"
#include "LangTexts.h"
#include "LibraryCall.h"
#include "MaskEdBox.h"
#include "ScrollFocus.h"
#include "ShellHost.h"
#include "TextFile.h"
#include "Twips.h"
#include "UiServices.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tavir {
namespace {

// Box names in their order, with the labels beside them.
constexpr const char* BoxNames[11] = {"nSires", "nDams", "nProg", "ForProg", "OpenClose", "CloseFrom",
                                      "Costm", "Costf", "TotGen", "nGenotypes", "RanSeed"};
// Paired with BoxNames by position, not by the number in the name: index 3 puts Label1 beside
// ForProg.
constexpr const char* LabelNames[11] = {"Label4", "Label2", "Label3", "Label1", "Label5", "Label6",
                                        "Label9", "Label8", "Label7", "Label10", "Label11"};
// Relative names, so they resolve against the current directory at the moment of each use.
const QString DatFile = QStringLiteral("mate.dat");
const QString ReportFile = QStringLiteral("mate.out");

} // namespace

MateWindow::MateWindow(UiServices& ui, QWidget* parent) : QWidget(parent), m_ui(ui)
{
    setObjectName(QLatin1String(Key));
    setAttribute(Qt::WA_DeleteOnClose);
    // The default runner calls the entry "mate" of the library "mate"; setLibraryRunner can put
    // another in its place. The detail text is handed back on success too, but runLibrary shows it
    // only after a failure.
    m_runLibrary = [](QString& why) {
        const LibraryCallResult r = callLibraryEntry(QStringLiteral("mate"), "mate");
        why = r.detail;
        return r.ok();
    };

    // Everything scrolls when the window is made smaller than its boxes.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scrollWithFocus(scroll);
    auto* content = new QWidget;
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    auto* frame1 = new QFrame(content);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(frame1);
    for (int i = 0; i < 11; ++i) {
        auto* label = new QLabel(frame1);
        label->setObjectName(QLatin1String(LabelNames[i]));
        auto* box = new MaskEdBox(frame1);
        box->setObjectName(QLatin1String(BoxNames[i]));
        box->setFixedWidth(twipsToPixels(1000));
        // A box keeps what is typed; Run names a text that is no number.
        box->acceptEveryText();
        grid->addWidget(label, i, 0);
        grid->addWidget(box, i, 1);
        m_boxes[static_cast<size_t>(i)] = box;
    }
    layout->addWidget(frame1);

    auto* frame3 = new QGroupBox(content);
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto* levels = new QHBoxLayout(frame3);
    const char* levelNames[3] = {"OptLow", "OptMed", "OptHigh"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(frame3);
        r->setObjectName(QLatin1String(levelNames[i]));
        levels->addWidget(r);
        m_levels[static_cast<size_t>(i)] = r;
    }
    // Radio buttons under one parent exclude each other, so starting with one checked keeps
    // exactly one level chosen from here on.
    m_levels[0]->setChecked(true);
    layout->addWidget(frame3);

    auto* frame2 = new QFrame(content);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto* buttons = new QHBoxLayout(frame2);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_run = new QPushButton(frame2);
    m_run->setObjectName(QStringLiteral("RunMate"));
    auto* keyData = new QPushButton(frame2);
    keyData->setObjectName(QStringLiteral("KeyData"));
    auto* editCore = new QPushButton(frame2);
    editCore->setObjectName(QStringLiteral("Edit_Core"));
    for (QPushButton* b : {m_run, keyData, editCore}) buttons->addWidget(b);
    layout->addWidget(frame2);
    layout->addStretch(1);
    connect(m_run, &QPushButton::clicked, this, &MateWindow::clickRun);
    connect(keyData, &QPushButton::clicked, this, &MateWindow::clickKeyData);
    connect(editCore, &QPushButton::clicked, this, &MateWindow::clickEditCore);

    SetCaptionsmate(this);
    const MateBoxes b = mateDefaults(core());
    // Must keep the order of BoxNames: all entries are plain doubles, so a swapped pair would
    // compile and fill the wrong boxes.
    const double values[11] = {b.nSires, b.nDams, b.nProg, b.forProg, b.openClose, b.closeFrom,
                               b.costM, b.costF, b.totGen, b.nGenotypes, b.ranSeed};
    for (int i = 0; i < 11; ++i) m_boxes[static_cast<size_t>(i)]->setText(mateBoxText(values[i]));
    // The design size is a lower limit; a content hint larger in either direction widens or
    // heightens the window.
    resize(content->sizeHint().expandedTo(QSize(twipsToPixels(4480), twipsToPixels(5760) - 30)));
}

void MateWindow::setLibraryRunner(LibraryRunner run) { m_runLibrary = std::move(run); }

void MateWindow::setBox(const char* name, const QString& text)
{
    // A name that is not in BoxNames changes nothing and raises no error.
    for (int i = 0; i < 11; ++i)
        if (qstrcmp(BoxNames[i], name) == 0) m_boxes[static_cast<size_t>(i)]->setText(text);
}

// Levels are 0 to 2; at() throws std::out_of_range for others. Checking one button clears the
// other two.
void MateWindow::setReportLevel(int level) { m_levels.at(static_cast<size_t>(level))->setChecked(true); }

MateBoxes MateWindow::boxes() const
{
    MateBoxes b;
    // Pointers in BoxNames order let one loop fill the fields. The texts are not checked here, so
    // clickRun does that before it calls this.
    double* fields[11] = {&b.nSires, &b.nDams, &b.nProg, &b.forProg, &b.openClose, &b.closeFrom,
                          &b.costM, &b.costF, &b.totGen, &b.nGenotypes, &b.ranSeed};
    for (int i = 0; i < 11; ++i) *fields[i] = m_boxes[static_cast<size_t>(i)]->value();
    b.reportLevel = m_levels[2]->isChecked() ? 2 : m_levels[1]->isChecked() ? 1 : 0;
    return b;
}

void MateWindow::clickKeyData() { ShowDataViewRefreshed(); }

void MateWindow::clickEditCore()
{
    BusyCursor busy(m_ui);
    ShowEditCoreNormal();
}

void MateWindow::clickRun()
{
    // The disabled button stops clicks, but this function can also be called directly; the flag
    // keeps a second call from rewriting the work file and posting another run.
    if (m_callPending) return;
    const CoreData& data = core();
    // Texts are checked before boxes() turns them into numbers, and the first bad one ends the
    // run. The values are then judged together, against the same core data that goes into the work
    // file.
    for (int i = 0; i < 11; ++i)
        if (auto why = mateBoxTextProblem(i, m_boxes[static_cast<size_t>(i)]->text())) {
            m_ui.warn(*why, windowTitle());
            return;
        }
    const MateBoxes b = boxes();
    if (auto why = mateBoxesProblem(b, data)) {
        m_ui.warn(*why, windowTitle());
        return;
    }
    BusyCursor busy(m_ui);
    QString error;
    if (!writeTextLines(DatFile, mateDatLines(b, data), &error)) {
        m_ui.warn(QStringLiteral("The work file %1 could not be written in %2:\r%3")
                      .arg(DatFile, QDir::toNativeSeparators(QDir::currentPath()), error),
                  windowTitle());
        return;
    }
    // An earlier report must not pass for this run's.
    if (QFile::exists(ReportFile) && !QFile::remove(ReportFile)) {
        m_ui.warn(QStringLiteral("The earlier report %1 could not be deleted in %2.")
                      .arg(ReportFile, QDir::toNativeSeparators(QDir::currentPath())),
                  windowTitle());
        // The new work file is already on disk here, but the library is not started and the button
        // stays enabled.
        return;
    }
    setWindowTitle(LT("MV020_0001"));
    m_run->setEnabled(false);
    m_callPending = true;
    // Lets control return to the event loop before the library call holds it up. The window
    // deletes itself on close, and with this as context a call still waiting is then dropped.
    QTimer::singleShot(0, this, &MateWindow::runLibrary);
}

void MateWindow::runLibrary()
{
    if (!m_callPending) return;
    // Reset before the library call, so that each return below leaves the window ready for another
    // run.
    m_callPending = false;
    m_run->setEnabled(true);
    BusyCursor busy(m_ui);
    QString why;
    if (!m_runLibrary(why)) {
        // The caption is set before the warning because the warning is handed windowTitle() as it
        // stands at that moment.
        setWindowTitle(LT("FV020_0001"));
        m_ui.warn(QStringLiteral("The mate library could not be run.\r%1").arg(why), windowTitle());
        return;
    }
    // The report tells how the run ended: none was written when the run could not start (the
    // caption then says nothing of a report), and a run stopped at a limit ends it with the
    // stop line.
    if (!QFile::exists(ReportFile)) {
        setWindowTitle(LT("FV020_0001"));
        m_ui.warn(QStringLiteral("The mate library could not run and wrote no report %1.").arg(ReportFile), windowTitle());
        return;
    }
    setWindowTitle(LT("MV020_0002"));
    // A stop line does not end the function: after the warning the report is still opened, as for
    // a full run.
    if (const std::optional<QString> stop = mateStopLine(ReportFile))
        m_ui.warn(QStringLiteral("The mate library stopped:\r%1").arg(*stop), windowTitle());
    if (!m_ui.editTextFile(QDir::current().absoluteFilePath(ReportFile)))
        m_ui.warn(QStringLiteral("The report %1 could not be opened in the text window.").arg(ReportFile), windowTitle());
}

} // namespace tavir
