/*
 * Shows the age-structure calculation as a window: twelve input boxes, two options and a canvas
 * for table, formulas and diagram. A run starts from the buttons, an option, a click in the
 * diagram or a resize, and goes through calcAges, which reads the boxes, writes corrections back,
 * stores seven values in the shared core data, calls CalcAges and draws. The diagram step leaves
 * the points of the ten alternatives in member arrays, and clickDiagram uses them to turn a click
 * into a new last drop and another run. Controls are found by object name, so the names in the box
 * table tie building, loading and reading together.
 */
#include "AgesWindow.h"

#include "Canvas.h"
#include "Captions.h"
#include "CoreData.h"
#include "LangTexts.h"
#include "MarkBox.h"
#include "MaskEdBox.h"
#include "ModuleWindows.h"
#include "NumberText.h"
#include "Palette.h"
#include "ShellHost.h"
#include "StrN.h"
#include "Twips.h"
#include "UiServices.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavir {

namespace {

const QString Times = QString(QChar(0xD7));   // the multiplication sign

// A number as the program writes it in a message: a blank before a value that is not negative.
QString messageNumber(double v) { return (v < 0 ? QString() : QStringLiteral(" ")) + numberText(v); }

// The name serves both as the widget's object name and as its key in m_boxes; label is the object
// name of the caption beside it, and panel is 0 to 2 from left to right.
struct BoxSpec { const char* name; const char* label; int panel; };
// Within a panel the order here is the order of the rows. Loading, reading and correcting look
// boxes up by these names with at(), which throws on a missing key, so a renamed entry must be
// changed there too.
constexpr BoxSpec kBoxes[] = {
    {"Heritability", "Label1", 0}, {"StdDev", "Label2", 0}, {"Weaningrate", "Label3", 0}, {"MateRatio", "Label11", 0},
    {"FirstDropm", "Label7", 1}, {"FirstDropf", "Label6", 1}, {"LastDropm", "Label5", 1}, {"LastDropf", "Label4", 1},
    {"SurvM", "Label8", 2}, {"SurvF", "Label9", 2}, {"PopSize", "Label12", 2}, {"SexRatio", "Label13", 2},
};

} // namespace

// The order matters: controls must exist before captions are set on them, captions must be in
// place before the band and canvas are measured, and the boxes are loaded before the resize hook
// that runs the calculation is attached.
AgesWindow::AgesWindow(UiServices& ui, int number, QWidget* parent)
    : QWidget(parent), m_ui(ui), m_number(number)
{
    setMovesUpWhenPlacedLow(this);
    LoadingGuard guard(m_loading);
    setObjectName(QString::fromLatin1(Key));
    buildControls();
    SetCaptionsAges(this);
    // Copies the captions as they stand now, so it has to follow the setting of captions; a later
    // change of a check box's text would not reach its label.
    for (QCheckBox* c : {m_finite, m_whole}) findChild<QLabel*>(c->objectName() + QStringLiteral("Text"))->setText(c->text());
    CoreData& d = tavir::core();
    d.BreedTraitPurpose = LT("MV001_0047");
    // The choice starts as one breed and one trait. Slot 1 of the two lists holds the chosen
    // number, here 1, and is the slot loadInputs reads.
    d.BreedsToChoose = 1;
    d.TraitsToChoose = 1;
    d.ChosenBreeds = {0, 1, 0, 0, 0};
    d.ChosenTraits = {0, 1, 0, 0, 0};
    placeBand();
    fitCanvasToTexts();
    resize(std::max(twipsToPixels(8800), minimumSizeHint().width()), twipsToPixels(6600));
    loadInputs();
    // Passing true marks the run as caused by a resize, which lets calcAges leave out messages
    // already given for the same inputs.
    redrawOnResize(m_canvas, &m_loading, [this] { calcAges(true); });
}

void AgesWindow::placeBand()
{
    // The panels at their fixed places, each ending where the next begins; the buttons after them.
    auto* band = findChild<QWidget*>(QStringLiteral("InputBand"));
    auto* buttonPanel = findChild<QWidget*>(QStringLiteral("Buttons"));
    QFrame* frame[3] = {findChild<QFrame*>(QStringLiteral("Frame3D1")), findChild<QFrame*>(QStringLiteral("Frame3d2")),
                        findChild<QFrame*>(QStringLiteral("Frame3D3"))};
    // The tallest of the button column and the three panels sets one height for the band, so this
    // needs the captions to be set already.
    int height = buttonPanel->sizeHint().height();
    for (QFrame* f : frame) height = std::max(height, f->sizeHint().height());
    // Places from the window's left edge; the band starts after the window's margin.
    const int margin = layout()->contentsMargins().left();
    const int left[3] = {twipsToPixels(840) - margin, twipsToPixels(3480) - margin, twipsToPixels(6120) - margin};
    // One width serves the three panels, the distance between the first two left edges: 3480 - 840
    // = 2640 twips, the same as 6120 - 3480.
    for (int p = 0; p < 3; ++p) frame[p]->setGeometry(left[p], 0, left[1] - left[0], height);
    // The buttons start 6 pixels after the right edge of the third panel, which is its left edge
    // plus the common width.
    buttonPanel->setGeometry(left[2] + left[1] - left[0] + 6, 0, buttonPanel->sizeHint().width(), height);
    band->setFixedHeight(height);
    // No layout manages the band's children, so its minimum width is set by hand. QRect::right()
    // is left + width - 1, hence the 1 added.
    band->setMinimumWidth(buttonPanel->geometry().right() + 1);
}

void AgesWindow::fitCanvasToTexts()
{
    // The explanation box spans 0.02 to 0.39 of the width and the diagram's title the quadrant
    // from 0.52 to 0.75: the drawing is at least wide enough that their lines stay inside.
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(3780);   // the canvas measures at 96 dpi
    probe.setDotsPerMeterY(3780);
    // Widths of a font given in points depend on the device measured for: 8.25 points are 11
    // pixels at 96 dpi. Measuring against the probe ties the result to the canvas's resolution and
    // not the screen's.
    const QFontMetricsF fm(m_canvas->drawFont(), &probe);
    double need = twipsToPixels(8700);
    // Text starts at 0.02 and the box ends at 0.39, which leaves 0.37 of the width; 0.36 keeps a
    // small margin. A line of 360 pixels thus asks for a canvas 1000 pixels wide.
    for (const char* key : {"MV001_0032", "MV001_0033", "MV001_0034", "MV001_0035", "MV001_0036"})
        need = std::max(need, fm.horizontalAdvance(LT(key)) / 0.36);
    // Measured with 10 classes in both sexes, the widest numbers this line can get, since a sex
    // has at most 10 classes. It must match the way drawResults puts the line together.
    const QString kept = LT("MV001_0037") + QStringLiteral(" 10") + LT("MV001_0038") + QStringLiteral(" 10") + LT("MV001_0039");
    need = std::max(need, fm.horizontalAdvance(kept) / 0.36);
    // The first two texts are drawn on one line of the title, so they are measured together. From
    // 0.52 to the axis at 0.75 is 0.23, less a margin of 0.01.
    for (const QString& line : {LT("MV001_0009") + LT("MV001_0010"), LT("MV001_0011"), LT("MV001_0012")})
        need = std::max(need, fm.horizontalAdvance(line) / 0.22);
    m_canvas->setMinimumWidth(static_cast<int>(std::ceil(need)));
}

// Creates the widgets without captions, which are set afterwards by object name. The connections
// are made last, when the widgets they refer to exist.
void AgesWindow::buildControls()
{
    QFont f = font();
    f.setPointSizeF(8.25);
    setFont(f);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);

    // The band above the drawing: the three input panels at their fixed places, the buttons
    // after them.
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("InputBand"));
    auto* buttonPanel = new QWidget(band);
    buttonPanel->setObjectName(QStringLiteral("Buttons"));
    auto* buttons = new QVBoxLayout(buttonPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    auto button = [&](const char* name) {
        auto* b = new QPushButton(buttonPanel);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    m_reRun = button("ReRun");
    m_change = button("Change");
    // Kept local because just the connection below needs it; the run disables the other two
    // buttons through their members.
    QPushButton* options = button("OptionsButton");

    const char* frames[] = {"Frame3D1", "Frame3d2", "Frame3D3"};
    QFrame* frame[3];
    QGridLayout* grids[3];
    for (int p = 0; p < 3; ++p) {
        frame[p] = new QFrame(band);
        frame[p]->setObjectName(QString::fromLatin1(frames[p]));
        frame[p]->setFrameShape(QFrame::StyledPanel);
        grids[p] = new QGridLayout(frame[p]);
        grids[p]->setContentsMargins(2, 2, 2, 2);
        grids[p]->setHorizontalSpacing(2);
        grids[p]->setVerticalSpacing(1);
    }
    // Next free grid row of each panel, so that the single table of boxes can fill three grids in
    // one pass.
    int row[3] = {0, 0, 0};
    for (const BoxSpec& s : kBoxes) {
        auto* label = new QLabel(frame[s.panel]);
        label->setObjectName(QString::fromLatin1(s.label));
        auto* box = new MaskEdBox(frame[s.panel]);
        box->setObjectName(QString::fromLatin1(s.name));
        grids[s.panel]->addWidget(label, row[s.panel], 0);
        grids[s.panel]->addWidget(box, row[s.panel], 1);
        ++row[s.panel];
        m_boxes[QString::fromLatin1(s.name)] = box;   // Return in a box does nothing: ReRun runs
    }
    outer->addWidget(band);

    m_canvas = new Canvas(this);
    m_canvas->setObjectName(QStringLiteral("AgesCanvas"));
    // The texts of the left-hand boxes need the width the window opens with.
    m_canvas->setMinimumSize(twipsToPixels(8700), 340);
    // The same font the window uses is given to the canvas, and fitCanvasToTexts later measures
    // with it.
    m_canvas->setDrawFont(f);
    m_canvas->setBackColor(qbColor(3));
    outer->addWidget(m_canvas, 1);

    // A child of the canvas and in no layout, so the options lie over the drawing and take no room
    // from it when shown.
    m_options = new QFrame(m_canvas);
    m_options->setObjectName(QStringLiteral("OptionsFrame"));
    m_options->setFrameShape(QFrame::Box);
    m_options->setAutoFillBackground(true);
    auto* ol = new QVBoxLayout(m_options);
    // The options keep their captions on their boxes, but show them in the labels beside.
    m_finite = new MarkBox(0, m_options);
    m_finite->setObjectName(QStringLiteral("CheckFinite"));
    m_whole = new MarkBox(0, m_options);
    m_whole->setObjectName(QStringLiteral("CheckWhole"));
    auto* hint = new QLabel(m_options);
    hint->setObjectName(QStringLiteral("Label10"));
    auto* close = new QPushButton(m_options);
    close->setObjectName(QStringLiteral("CloseOptions"));
    // Each option's long caption wraps in a label beside its box (a check box never wraps).
    for (QCheckBox* c : {m_finite, m_whole}) {
        auto* row = new QHBoxLayout;
        auto* text = new QLabel(m_options);
        // The name is the check box's name plus "Text". The constructor finds the label by it and
        // eventFilter recognises it, so the three places must agree.
        text->setObjectName(c->objectName() + QStringLiteral("Text"));
        text->setWordWrap(true);
        text->setFixedWidth(twipsToPixels(3400));
        // A QLabel has no clicked signal, so the window watches the label's events itself.
        text->installEventFilter(this);
        row->addWidget(c, 0, Qt::AlignTop);
        row->addWidget(text, 1);
        ol->addLayout(row);
    }
    ol->addWidget(hint);
    ol->addWidget(close, 0, Qt::AlignRight);
    m_options->move(0, 0);
    m_options->hide();

    connect(m_reRun, &QPushButton::clicked, this, &AgesWindow::clickReRun);
    connect(m_change, &QPushButton::clicked, this, &AgesWindow::clickChange);
    connect(options, &QPushButton::clicked, this, &AgesWindow::clickOptions);
    connect(close, &QPushButton::clicked, m_options, &QWidget::hide);
    // The clicked signal follows a user's click and a call of click(), but not setChecked(), so
    // setting a tick from code starts no run.
    connect(m_finite, &QCheckBox::clicked, this, [this] { calcAges(); });
    connect(m_whole, &QCheckBox::clicked, this, [this] { calcAges(); });
    connect(m_canvas, &Canvas::mousePressed, this,
            [this](double x, double y, Qt::MouseButtons, Qt::KeyboardModifiers) { clickDiagram(x, y); });
}

bool AgesWindow::optionsShown() const { return m_options->isVisible(); }

bool AgesWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A click on an option's text ticks its box, as on the box's own caption.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (QCheckBox* c : {m_finite, m_whole})
            if (watched->objectName() == c->objectName() + QStringLiteral("Text")) {
                // click() toggles the box and emits clicked, so a click on the text also starts
                // the run, just as one on the box does. Returning true ends the handling of the
                // event here.
                c->click();
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}

void AgesWindow::clickOptions()
{
    if (m_options->isVisible()) {
        m_options->hide();
        return;
    }
    // Sized at the moment of showing, when captions and wrapped texts are known, and then held to
    // the canvas's width so that the frame does not run past its right edge.
    m_options->adjustSize();
    m_options->resize(std::min(m_options->width(), m_canvas->width()), m_options->height());
    m_options->show();
    m_options->raise();
}

// Fills the boxes from the core data for the chosen breed and trait. It starts no run itself; a
// caller that wants new results calls calcAges afterwards.
void AgesWindow::loadInputs()
{
    const CoreData& d = tavir::core();
    // The choice is held within 1 to 4 before it is used as an index, so a stored 0 reads the
    // first trait and not slot 0.
    m_trait = std::clamp<int>(d.ChosenTraits[1], 1, 4);
    m_breed = std::clamp<int>(d.ChosenBreeds[1], 1, 4);
    m_units = d.TraitUnits[m_trait];
    m_h2 = d.Heritabilities[m_trait];
    m_sd = d.PhenSD[m_trait];
    // Without breeding males the mating ratio would divide by zero. The early return leaves the
    // boxes as they were, and calcAges waits until none is empty.
    m_boxesAwaited = d.PopBreedingMales <= 0;
    if (m_boxesAwaited) {
        m_ui.message(LT("MV001_0048"));
        setWindowTitle(LT("MV001_0049"));
        return;
    }
    // The counts as stored, fractions too: a run refuses what it cannot compute with.
    m_matingRatio = static_cast<float>(d.PopBreedingFemales / d.PopBreedingMales);
    m_maleProportion = 0.5;
    auto put = [&](const char* name, double v) {
        m_boxes.at(QString::fromLatin1(name))->setText(numberText(v));
    };
    put("Heritability", m_h2);
    put("StdDev", m_sd);
    put("Weaningrate", d.PopWeaningRate);
    put("MateRatio", m_matingRatio);
    put("FirstDropm", d.PopMaleFirstDrop);
    put("FirstDropf", d.PopFemaleFirstDrop);
    put("LastDropm", d.PopMaleLastDrop);
    put("LastDropf", d.PopFemaleLastDrop);
    put("SurvM", d.PopMaleSurvival);
    put("SurvF", d.PopFemaleSurvival);
    put("PopSize", d.PopBreedingFemales);
    put("SexRatio", 50);
    setWindowTitle(InstanceCaption(Module::Ages, LT("MV001_0050"), m_number) + QStringLiteral(":   ")
                   + d.TraitNames[m_trait][1].trimmed() + LT("MV001_0051") + d.BreedNames[m_breed].trimmed());
}

// Copies the boxes and the two options into the inputs of a run, and keeps heritability, standard
// deviation, mating ratio and male share in members as well. These are raw values; correcting and
// refusing come later in calcAges.
void AgesWindow::readInputs(AgesInputs& in)
{
    // Every run starts again from what the boxes show.
    auto value = [&](const char* name) { return m_boxes.at(QString::fromLatin1(name))->value(); };
    in.h2 = m_h2 = value("Heritability");
    in.sd = m_sd = value("StdDev");
    in.matingRatio = m_matingRatio = value("MateRatio");
    in.malePercent = value("SexRatio");
    m_maleProportion = in.malePercent / 100;
    in.weaningRate = value("Weaningrate");
    in.maleFirstDrop = value("FirstDropm");
    in.femaleFirstDrop = value("FirstDropf");
    in.maleLastDrop = value("LastDropm");
    in.femaleLastDrop = value("LastDropf");
    in.maleSurvival = value("SurvM");
    in.femaleSurvival = value("SurvF");
    in.breedingFemales = value("PopSize");
    in.wholeNumbers = m_whole->isChecked();
    // A tick on this box turns the infinite option on, so intensities then come from the
    // proportions alone.
    in.infinite = m_finite->isChecked();
}

// Returns the message for the first value that does not fit, in the order of the list, or nullopt.
// Converting a double beyond float's range to float is undefined in C++, so this must come before
// the casts in calcAges.
std::optional<QString> AgesWindow::singleRangeProblem(const AgesInputs& in) const
{
    // The core data hold these in single precision: a value beyond it is refused before any is stored.
    const std::pair<const char*, double> stored[] = {
        {"Weaningrate", in.weaningRate}, {"FirstDropm", in.maleFirstDrop}, {"FirstDropf", in.femaleFirstDrop},
        {"LastDropm", in.maleLastDrop}, {"LastDropf", in.femaleLastDrop}, {"SurvM", in.maleSurvival},
        {"SurvF", in.femaleSurvival}};
    for (const auto& [name, v] : stored) {
        if (fitsSingle(v)) continue;
        const QString box = QString::fromLatin1(name);
        // The names in the list above are all in the box table, so the search finds an entry and
        // its result is used without comparing it with the end.
        const auto spec = std::find_if(std::begin(kBoxes), std::end(kBoxes), [&](const BoxSpec& s) { return box == QLatin1String(s.name); });
        const QString label = findChild<QLabel*>(QString::fromLatin1(spec->label))->text().trimmed();
        return label + QStringLiteral(": ") + outOfRangeProblem(m_boxes.at(box)->text().trimmed(), NumberField::Single);
    }
    return std::nullopt;
}

// Gives the number width for the drawing from the window's width in twips; totals and several
// results are drawn with one more. For example, 9000 twips give 4 and so 5 for the totals.
int AgesWindow::tableWidth() const
{
    const int twips = static_cast<int>(width() * TwipsPerPixel);
    if (twips < 4500) return 2;
    if (twips < 8000) return 3;
    if (twips < 9500) return 4;
    return 5;
}

void AgesWindow::clickReRun() { calcAges(); }

void AgesWindow::clickChange()
{
    // Cancel too: the boxes are loaded again for the choice as it stands, and the run repeated.
    if (m_breedTraitDialog) m_breedTraitDialog();
    else ShowBreedTraitDialog();
    loadInputs();
    calcAges();
}

// A snapshot of the box texts and both ticks. It compares text and not value, so retyping the same
// number in another form counts as a change and messages are told again.
QStringList AgesWindow::inputState() const
{
    QStringList state;
    for (const auto& [name, box] : m_boxes) state << box->text();
    state << QString::number(m_finite->isChecked()) << QString::number(m_whole->isChecked());
    return state;
}

// Order of a run: read, correct, check the single-precision range, store in the core data, refuse
// or warn, calculate, draw. Once m_running is set, each way out must call finish, or the buttons
// stay disabled and later runs return at once.
void AgesWindow::calcAges(bool onResize)
{
    // Drops a run asked for while another is under way, such as by an option tick or a resize; the
    // two disabled buttons do not cover those.
    if (m_running) return;
    // After a load with no breeding males, which fills no box, nothing runs or is stored until
    // every box holds a value (Change, or the user's own). An empty box reads as 0, which the
    // run would tell about and then store over the core data's ages and survival.
    if (m_boxesAwaited) {
        // A box holding just blanks counts as empty. A click answers with a beep, while a resize
        // stays silent, since the user asked for nothing.
        if (std::any_of(m_boxes.begin(), m_boxes.end(), [](const auto& b) { return b.second->text().trimmed().isEmpty(); })) {
            if (!onResize) m_ui.beep();
            return;
        }
        m_boxesAwaited = false;
    }
    m_running = true;
    // Every resize meets the same inputs again: their messages were told once, by the run
    // that left the boxes so.
    const bool quiet = onResize && inputState() == m_toldState;
    auto tell = [&](const QString& text, MsgIcon icon = MsgIcon::None) {
        if (!quiet) m_ui.message(text, MsgButtons::Ok, icon);
    };
    BusyCursor busy(m_ui);
    m_reRun->setEnabled(false);
    m_change->setEnabled(false);
    // Fixed once per run, so that table, formulas and diagram label use the same number width.
    const int d = tableWidth();

    AgesInputs in;
    readInputs(in);
    CoreData& core = tavir::core();
    // The call has already corrected the inputs in place before the loop begins; the loop brings
    // the boxes into line and tells the user.
    for (const AgesCorrection& c : correctAgesInputs(in)) {
        // Needs an entry for each field that can be corrected: at() throws for a new AgesField
        // value that is not added here.
        static const std::map<AgesField, const char*> boxOf = {
            {AgesField::Heritability, "Heritability"}, {AgesField::StdDev, "StdDev"},
            {AgesField::MaleFirstDrop, "FirstDropm"}, {AgesField::MaleLastDrop, "LastDropm"},
            {AgesField::FemaleFirstDrop, "FirstDropf"}, {AgesField::FemaleLastDrop, "LastDropf"}};
        const char* name = boxOf.at(c.field);
        m_boxes.at(QString::fromLatin1(name))->setText(numberText(c.value));
        // The box has been rewritten by now even when nothing is told, so silent corrections still
        // show in the window.
        if (c.silent || quiet) continue;
        m_ui.beep();
        const QString text = c.key ? LT(c.key) : c.text;
        tell(c.withValue ? text + messageNumber(c.value) : text);
    }
    m_h2 = in.h2;
    m_sd = in.sd;
    // Done even when nothing was corrected, which brings the typed text into the program's own
    // number form. It comes before finish, so the remembered state holds the new text.
    m_boxes.at(QStringLiteral("Heritability"))->setText(numberText(in.h2));
    // Takes the snapshot after corrections are in the boxes. The next resize then finds the same
    // state and stays quiet; taken earlier, a corrected run would repeat its messages.
    auto finish = [this] {
        m_toldState = inputState();
        m_reRun->setEnabled(true);
        m_change->setEnabled(true);
        m_running = false;
    };
    if (auto why = singleRangeProblem(in)) {
        // The empty frame replaces the former results before the message is shown, so old figures
        // do not stand beside a refusal.
        drawFrame();
        tell(*why, MsgIcon::Warning);
        finish();
        return;
    }
    // Stored ahead of the refusal below, so a refused run still leaves its drop ages, weaning rate
    // and survival in the core data. Heritability, standard deviation and herd size are not
    // written back here.
    core.PopWeaningRate = static_cast<float>(in.weaningRate);
    core.PopMaleFirstDrop = static_cast<float>(in.maleFirstDrop);
    core.PopFemaleFirstDrop = static_cast<float>(in.femaleFirstDrop);
    core.PopMaleLastDrop = static_cast<float>(in.maleLastDrop);
    core.PopFemaleLastDrop = static_cast<float>(in.femaleLastDrop);
    core.PopMaleSurvival = static_cast<float>(in.maleSurvival);
    core.PopFemaleSurvival = static_cast<float>(in.femaleSurvival);

    if (auto why = agesRefusal(in)) {
        drawFrame();
        tell(*why, MsgIcon::Warning);
        finish();
        return;
    }
    if (agesHaveFractionalDrops(in)) tell(LT("MV001_0052") + LT("MV001_0053") + LT("MV001_0054"));
    drawFrame();

    const AgesResult r = CalcAges(in);
    // Handled before the status is looked at, so a changed ratio is shown and told even when the
    // run then stops. The box takes the number as formatted here, and the next run reads that
    // text.
    if (r.matingRatioChanged) {
        m_matingRatio = r.matingRatio;
        m_boxes.at(QStringLiteral("MateRatio"))->setText(strN(6, r.matingRatio).trimmed());
        tell(LT("MV001_0013") + strN(5, r.matingRatio) + LT("MV001_0014"));
    }
    // Must come before the general stop below, because stopKey() gives null for this status.
    if (r.status == AgesResult::Status::TooLarge) {
        tell(AgesResult::tooLargeText(), MsgIcon::Warning);
        finish();
        return;
    }
    if (!r.complete()) {
        tell(LT(r.stopKey()));
        finish();
        return;
    }
    drawResults(in, r, d);
    drawDiagram(r, d);
    // Set after drawDiagram has filled the point arrays, so a stored result tells clickDiagram
    // that there are points to search.
    m_lastComplete = r;
    finish();
}

void AgesWindow::drawFrame()
{
    Canvas& c = *m_canvas;
    // Both axes run from 0 to 1, with y growing upward, so 1 is the top edge. The coordinates of
    // the later drawing steps and of clicks rest on this scale.
    c.setScaleCorners(0, 1, 1, 0);
    c.clear();
    c.setLineWidth(2);
    c.filledBox(0, 0, 1, 1, qbColor(3));
    c.filledBox(0.01, 0.8, 0.99, 0.97, qbColor(7));
    c.filledBox(0.01, 0.582, 0.49, 0.78, qbColor(15));
    c.filledBox(0.5, 0.78, 0.99, 0.02, qbColor(1));
    // The axes cross at (0.75, 0.39), the zero point from which drawDiagram measures: females to
    // the lower left, males to the upper right.
    c.line(0.75, 0.02, 0.75, 0.78, qbColor(15));
    c.line(0.5, 0.39, 0.99, 0.39, qbColor(15));
    c.box(0.5, 0.78, 0.99, 0.02, qbColor(0));
    // The title belongs in the diagram's upper-left quadrant, clear of the vertical axis.
    c.beginPanel(QStringLiteral("DiagramTitle"), 0.5, 0.39, 0.75, 0.78);
    c.setForeColor(qbColor(7));
    c.text(0.52, 0.65, LT("MV001_0009"), Canvas::TextEnd::SameLine);
    c.setForeColor(qbColor(14));
    c.print(LT("MV001_0010"));
    c.setForeColor(qbColor(7));
    c.text(0.52, c.currentY(), LT("MV001_0011"));
    c.text(0.52, c.currentY(), LT("MV001_0012"));
    c.endPanel();
    c.setForeColor(qbColor(15));
}

void AgesWindow::drawResults(const AgesInputs& in, const AgesResult& r, int d)
{
    Canvas& c = *m_canvas;
    using TE = Canvas::TextEnd;
    c.beginPanel(QStringLiteral("Table"), 0.01, 0.8, 0.99, 0.97);
    c.setForeColor(qbColor(4));
    c.text(0.01, 0.95, LT("MV001_0019"), TE::SameLine);
    for (int a = 1; a <= AgesMaxAge; ++a) c.text(0.05 + 0.07 * a, 0.95, QString::number(a), TE::SameLine);
    c.text(0.82, 0.95, LT("MV001_0020"), TE::SameLine);
    c.text(0.9, 0.95, LT("MV001_0021"));

    auto row = [&](double y, const char* key, const std::array<double, AgesMaxClasses + 1>& x, double first, int n,
                   double total, double L) {
        c.setForeColor(qbColor(1));
        c.text(0.01, y, LT(key), TE::SameLine);
        for (int a = 1; a <= AgesMaxAge; ++a) {
            // Turns an age into a class number. With a first drop at 2, age 2 is class 1 and age 1
            // is class 0, shown as a dash. With ten classes from age 2, class 10 is age 11 and has
            // no column, though the total includes it.
            const int k = a - static_cast<int>(std::floor(first)) + 1;
            // The range is tested before indexing: k can be zero or negative, and a negative k
            // cast to size_t would point far outside the array.
            const double v = k >= 1 && k <= n ? x[static_cast<size_t>(k)] : 0;
            c.text(0.04 + 0.07 * a, y, v > 0 ? strN(d, v) : QStringLiteral("  - "), TE::SameLine);
        }
        c.text(0.82, y, strN(d + 1, total), TE::SameLine);
        c.text(0.9, y, strN(d + 1, L));
    };
    row(0.9, "MV001_0022", r.M, in.maleFirstDrop, r.nm, r.S, r.Lm);
    row(0.85, "MV001_0023", r.F, in.femaleFirstDrop, r.nf, r.N, r.Lf);

    c.beginPanel(QStringLiteral("Candidates"), 0.01, 0.582, 0.49, 0.78);
    c.setForeColor(qbColor(0));
    const double male = in.malePercent / 100;
    // Exact comparison works because 50 / 100 is exactly 0.5 in a double. Both sexes then have the
    // same number of candidates and one line serves for both; otherwise males and females get a
    // line each.
    if (male == 0.5) {
        c.text(0.01, 0.76, LT("MV001_0024") + strN(d + 1, r.N) + u' ' + Times + strN(5, in.weaningRate) + u' ' + Times
                               + QStringLiteral(" .5 = ") + strN(d + 1, r.Cm));
    } else {
        c.text(0.01, 0.78, LT("MV001_0025"), TE::SameLine);
        c.text(0.152, 0.78, strN(d + 1, r.N) + u' ' + Times + strN(5, in.weaningRate) + u' ' + Times + u' '
                                + strN(4, male) + QStringLiteral(" =") + strN(d + 1, r.Cm) + LT("MV001_0026"));
        c.text(0.152, 0.735, strN(d + 1, r.N) + u' ' + Times + strN(5, in.weaningRate) + u' ' + Times + u' '
                                 + strN(4, 1 - male) + QStringLiteral(" =") + strN(d + 1, r.Cf) + LT("MV001_0027"));
    }
    // Class 1 holds the parents that enter in a year, so that number over the candidates is the
    // proportion selected.
    c.text(0.01, 0.675, LT("MV001_0028") + strN(d, r.M[1]) + QStringLiteral(" /") + strN(d + 1, r.Cm) + QStringLiteral(" = ")
                            + strN(d + 1, r.pm), TE::SameLine);
    c.text(0.3, 0.675, LT("MV001_0029") + strN(d + 1, r.im));
    c.text(0.01, 0.63, LT("MV001_0030") + strN(d, r.F[1]) + QStringLiteral(" /") + strN(d + 1, r.Cf) + QStringLiteral(" = ")
                           + strN(d + 1, r.pf), TE::SameLine);
    c.text(0.3, 0.63, LT("MV001_0031") + strN(d + 1, r.ifm));

    c.filledBox(0.01, 0.02, 0.39, 0.42, qbColor(2));
    c.beginPanel(QStringLiteral("Explanation"), 0.01, 0.02, 0.39, 0.42);
    c.setForeColor(qbColor(0));
    c.text(0.02, 0.4, LT("MV001_0032"));
    c.text(0.02, 0.35, LT("MV001_0033"));
    c.text(0.02, 0.275, LT("MV001_0034"));
    c.text(0.02, 0.225, LT("MV001_0035"));
    c.text(0.02, 0.175, LT("MV001_0036"));
    c.text(0.02, 0.1, LT("MV001_0037") + messageNumber(r.nm) + LT("MV001_0038") + messageNumber(r.nf) + LT("MV001_0039"));

    c.beginPanel(QStringLiteral("Diagram"), 0.5, 0.02, 0.99, 0.78);
    c.setForeColor(qbColor(15));
    c.text(0.53, 0.3666, LT("MV001_0040"));
    // Sets the text flush right: whatever its length it ends at 0.98, just inside the diagram's
    // edge at 0.99.
    c.text(0.95 - c.textWidth(LT("MV001_0041")) + 0.03, 0.3666, LT("MV001_0041"));
    c.text(0.71, 0.741, LT("MV001_0042"));
    c.text(0.72, 0.117, LT("MV001_0043"));

    c.beginPanel(QStringLiteral("Formula"), 0, 0.42, 0.5, 0.582);
    c.setForeColor(qbColor(0));
    // Three lines make up a fraction: intensities above, generation intervals below, the product
    // and result in the middle. Intensities 1.5 + 0.5 over intervals 3 + 5 give 0.25, and with
    // heritability 0.3 and standard deviation 40 the response is 3.
    c.text(0.01, 0.56, QString(19, u' ') + strN(5, r.im) + QStringLiteral(" + ") + strN(5, r.ifm));
    c.setForeColor(qbColor(1));
    c.text(0.01, 0.53, LT("MV001_0044") + Times + messageNumber(in.h2) + u' ' + Times + messageNumber(in.sd)
                           + QStringLiteral(" = ") + strN(d + 1, r.R));
    c.setForeColor(qbColor(0));
    c.text(0.01, 0.5, QString(18, u' ') + strN(5, r.Lm) + QStringLiteral("  + ") + strN(5, r.Lf));
}

namespace {

// Where the current-choice line is prolonged from point p to q: to q, or to where it would
// enter another panel (the explanation box left of the diagram, the table band above it).
QPointF prolongedTo(QPointF p, QPointF q)
{
    // The area the line may cross. Since y grows upward, 0 to 0.8 reaches from the bottom to the
    // lower edge of the table band.
    const QRectF free(QPointF(0.39, 0), QPointF(1, 0.8));
    // Returning p itself makes the prolongation zero on that side, and the line simply ends at its
    // point.
    if (!free.contains(p)) return p;   // a point off the diagram (late drops) is not prolonged
    return clipSegment(p, q, free) ? q : p;
}

} // namespace

void AgesWindow::drawDiagram(const AgesResult& r, int d)
{
    Canvas& c = *m_canvas;
    for (int n = 1; n <= AgesMaxClasses; ++n) {
        // A female interval of 5 and intensity of 1 land at (0.55, 0.26); a male interval of 5 and
        // intensity of 2 at (0.95, 0.65). The line between them has slope 0.39 / 0.4 = 0.975,
        // which is 3.25 times the summed intensities over the summed intervals, so a steeper line
        // means a larger response.
        m_femaleAltX[n] = 0.75 - 0.04 * r.femaleL[n];
        m_femaleAltY[n] = 0.39 - 0.13 * r.femaleI[n];
        m_maleAltX[n] = 0.75 + 0.04 * r.maleL[n];
        m_maleAltY[n] = 0.39 + 0.13 * r.maleI[n];
    }
    // Keeps the index within 1 to 10, the part of the arrays filled above.
    const auto nf = static_cast<size_t>(std::clamp(r.nf, 1, AgesMaxClasses));
    const auto nm = static_cast<size_t>(std::clamp(r.nm, 1, AgesMaxClasses));
    const double fx = m_femaleAltX[nf], fy = m_femaleAltY[nf], mx = m_maleAltX[nm], my = m_maleAltY[nm];

    c.setLineWidth(1);
    // Two points with the same x have no finite slope, so no line is drawn then.
    if (mx != fx) {
        const double slope = (my - fy) / (mx - fx);
        // Prolonged beyond both points by 0.0625 in x.
        const QPointF a = prolongedTo({fx, fy}, {fx - 0.0625, fy - 0.0625 * slope});
        const QPointF b = prolongedTo({mx, my}, {mx + 0.0625, my + 0.0625 * slope});
        c.line(a.x(), a.y(), b.x(), b.y(), qbColor(11));
    }
    c.setLineWidth(2);
    auto curve = [&](const std::array<double, AgesMaxClasses + 1>& X, const std::array<double, AgesMaxClasses + 1>& Y,
                     int firstFeasible) {
        // With a first feasible number of 3, alternatives 1 to 3 are points and the segments run
        // from 3 to 4 and on to 10. The point at 3 is where the first segment starts.
        for (int n = 1; n <= AgesMaxClasses; ++n) {
            // Alternatives that cannot be selected from stay single points; with none feasible
            // every alternative is a point.
            if (firstFeasible == 0 || n <= firstFeasible) c.point(X[n], Y[n], qbColor(12));
            else c.lineTo(X[n], Y[n], qbColor(12));
        }
        // A second pass, so that the tick marks lie on top of the finished curve.
        for (int n = 1; n <= AgesMaxClasses; ++n) {
            c.line(X[n], Y[n] + 0.0075, X[n], Y[n] - 0.0075, qbColor(14));
            c.lineTo(X[n], Y[n], qbColor(14));
        }
    };
    curve(m_femaleAltX, m_femaleAltY, r.femaleFirstFeasible);
    curve(m_maleAltX, m_maleAltY, r.maleFirstFeasible);
    // The current choice gets thicker and taller marks than the other alternatives, drawn after
    // both curves so that they stay visible.
    c.setLineWidth(3);
    c.line(mx, my + 0.01125, mx, my - 0.01125, qbColor(14));
    c.line(fx, fy + 0.01125, fx, fy - 0.01125, qbColor(14));
    c.point(fx, fy, qbColor(11));
    c.point(mx, my, qbColor(11));
    c.setLineWidth(2);

    c.setFontSize(12);
    c.beginPanel(QStringLiteral("Diagram"), 0.5, 0.02, 0.99, 0.78);
    c.setForeColor(qbColor(15));
    // The label keeps inside the diagram whatever the window's width.
    const QString label = strN(d + 1, r.R) + u' ' + m_units.trimmed() + LT("MV001_0046");
    // Starts at 0.79 unless the text would pass 0.985, and then moves left. A text 0.25 wide would
    // start at 0.735.
    c.text(std::min(0.79, 0.985 - c.textWidth(LT("MV001_0045"))), 0.28, LT("MV001_0045"));
    c.text(std::min(0.77, 0.985 - c.textWidth(label)), c.currentY(), label);
    // Back to the size set in buildControls; without this the next run would draw its texts larger
    // than fitCanvasToTexts allowed for.
    c.setFontSize(8.25);
}

// Takes a click in the canvas's 0 to 1 scale, finds the nearest alternative and sets that sex's
// last drop to match, leaving the first drop alone. The new run then redraws with the choice.
void AgesWindow::clickDiagram(double x, double y)
{
    if (!m_lastComplete || m_running) return;   // nothing to adopt before a complete run
    // Alternatives 10 of the two sexes mark the outer corners of the area that answers to clicks,
    // with 0.02 to spare.
    if (x < m_femaleAltX[10] - 0.02 || x > m_maleAltX[10] + 0.02 || y < m_femaleAltY[10] - 0.02
        || y > m_maleAltY[10] + 0.02)
        return;
    // Drops clicks with x below 0.74 and y above 0.41, and those with x above 0.76 and y below
    // 0.37. The bands left along the axes allow for a slightly inexact click.
    if (!(x >= 0.74 || y <= 0.41) || !(x <= 0.76 || y >= 0.37)) return;   // the two empty quadrants
    int best = 1;
    double bestDistance = 1;
    for (int n = 1; n <= AgesMaxClasses; ++n) {
        for (double alt : {m_maleAltX[n], m_femaleAltX[n]}) {
            // Distance is measured along x alone, so the height of the click does not matter. With
            // equal distances the smaller number of classes wins, because the comparison is
            // strict.
            if (std::fabs(x - alt) < bestDistance) {
                bestDistance = std::fabs(x - alt);
                best = n;
            }
        }
    }
    const bool female = x < 0.75;
    MaskEdBox* first = m_boxes.at(female ? QStringLiteral("FirstDropf") : QStringLiteral("FirstDropm"));
    MaskEdBox* last = m_boxes.at(female ? QStringLiteral("LastDropf") : QStringLiteral("LastDropm"));
    // With a first drop at 2 and alternative 4 nearest, the last drop becomes 4 + 2 - 1 = 5, so
    // ages 2 to 5 make four classes.
    last->setText(strForm(best + first->value() - 1));   // " 5": with the blank of a number's text
    calcAges();
}

} // namespace tavir
