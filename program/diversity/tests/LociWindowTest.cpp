#include "LociWindow.h"

#include "Canvas.h"
#include "CoreData.h"
#include "GuiTestApp.h"
#include "LangTexts.h"
#include "LayoutCheck.h"
#include "MaskEdBox.h"
#include "NumberText.h"
#include "Palette.h"
#include "ScriptedUi.h"
#include "WindowSizes.h"
#include "StrN.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tavir;

namespace {

class LociWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApp();
        ASSERT_TRUE(LangTexts::instance().loadBuiltInEnglish());
        CoreData& cd = core();
        cd.ChosenTraits[1] = 2;
        cd.ChosenBreeds[1] = 3;
        cd.TraitNames[2][1] = QStringLiteral("Fleece weight  ");
        cd.BreedNames[3] = QStringLiteral(" Merino ");
    }

    bool imageHas(const Canvas* c, const QColor& colour)
    {
        const QImage& img = c->image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == colour) return true;
        return false;
    }

    ScriptedUi ui;
};

} // namespace

TEST_F(LociWindowTest, OpensWithDefaultsCaptionAndAHistogram)
{
    LociWindow w(ui, 3);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), LT("MV017_0001") + QStringLiteral(" 3     Fleece weight") + LT("MV017_0002") + QStringLiteral("Merino"));
    EXPECT_EQ(w.box("PopSize")->text(), QStringLiteral("25"));
    EXPECT_EQ(w.box("GeneFreq")->text(), QStringLiteral(".5"));
    EXPECT_EQ(w.sample().deviations.size(), 25u);
    EXPECT_NEAR(w.sample().expected.sd, 0.70710678, 1e-7);
    EXPECT_TRUE(imageHas(w.canvas(), qbColor(1)));    // bars
    EXPECT_TRUE(imageHas(w.canvas(), qbColor(13)));   // animal cells
    EXPECT_TRUE(ui.messages.empty());
}

// A window placed more than 1000 twips down moves up by 1000 twips once shown.
TEST_F(LociWindowTest, OutOfRangeInputsAreClampedWithTheirMessages)
{
    LociWindow w(ui, 1);
    w.box("PopSize")->setText(QStringLiteral("6000"));
    w.box("DEffect")->setText(QStringLiteral("7"));
    w.box("GeneFreq")->setText(QStringLiteral("-1"));
    w.RunLoci();
    EXPECT_EQ(ui.texts(), (QStringList{LT("MV017_0004"), LT("MV017_0010"), LT("MV017_0011")}));
    EXPECT_EQ(ui.beeps, 3);
    EXPECT_EQ(w.box("PopSize")->text(), QStringLiteral("5000"));
    EXPECT_EQ(w.box("DEffect")->text(), QStringLiteral("5"));
    EXPECT_EQ(w.box("GeneFreq")->text(), QStringLiteral("0"));
    EXPECT_EQ(w.params().popSize, 5000);
    EXPECT_EQ(w.sample().deviations.size(), 5000u);
}

// Regression: a fractional population size or number of loci stayed in its box while the
// run simulated the whole number below it.
TEST_F(LociWindowTest, FractionalSizesAreRoundedDownInTheBoxes)
{
    LociWindow w(ui, 1);
    w.box("PopSize")->setText(QStringLiteral("10.7"));
    w.box("NumLoci")->setText(QStringLiteral("3.9"));
    w.RunLoci();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(w.box("PopSize")->text(), QStringLiteral("10"));
    EXPECT_EQ(w.box("NumLoci")->text(), QStringLiteral("3"));
    EXPECT_EQ(w.params().popSize, 10);
    EXPECT_EQ(w.params().loci, 3);
    EXPECT_EQ(w.sample().deviations.size(), 10u);
    w.box("PopSize")->setText(QStringLiteral("0.5"));   // below one animal once whole
    w.RunLoci();
    EXPECT_EQ(ui.texts(), QStringList{LT("MV017_0003")});
    EXPECT_EQ(w.box("PopSize")->text(), QStringLiteral("1"));
}

// Resizing draws the same sample again at the new scale; below two animals it draws nothing.
TEST_F(LociWindowTest, ResizeRedrawsTheSameSampleFromTwoAnimals)
{
    for (const char* n : {"40", "2", "1"}) {
        SCOPED_TRACE(n);
        LociWindow w(ui, 1);
        w.show();
        w.box("PopSize")->setText(QString::fromLatin1(n));
        w.RunLoci();
        const std::vector<double> before = w.sample().deviations;
        const QSize canvasBefore = w.canvas()->size();
        const double topBefore = w.canvas()->scaleTop();
        w.resize(w.width() + 120, w.height() + 80);
        QApplication::processEvents();
        ASSERT_NE(w.canvas()->size(), canvasBefore);
        EXPECT_EQ(w.sample().deviations, before);
        EXPECT_EQ(w.canvas()->scaleTop() != topBefore, QString::fromLatin1(n) != QStringLiteral("1"));
    }
}

TEST_F(LociWindowTest, ReRunDrawsANewSeedAndLowWindowsStillDraw)
{
    LociWindow w(ui, 1);
    w.show();
    bool changed = false;
    for (int k = 0; k < 5 && !changed; ++k) {   // a new seed equals the old one 1 time in 100
        const int seed = w.seed();
        w.clickReRun();
        changed = w.seed() != seed;
    }
    EXPECT_TRUE(changed);

    // A drawing area lower than the band above the histogram (1215 twips, 81 pixels): no
    // division by zero, no upside-down scale.
    for (int h : {81, 40, 1}) {
        w.canvas()->resize(300, h);
        w.RunLoci();
        EXPECT_GT(w.canvas()->scaleTop(), 1) << h;
    }
    EXPECT_GT(w.canvas()->scaleTop(), 1);
    EXPECT_TRUE(std::isfinite(w.canvas()->scaleTop()));
    EXPECT_TRUE(ui.messages.empty());
}

// The texts were drawn before the bars, so tall bars hid them ("?9 animals", "xpected
// mean"; with 1000 loci and 5000 animals both lines). Each text now lies on the background
// over the bars, and the smallest window keeps the lowest text and the longest line whole.
TEST_F(LociWindowTest, TextsLieOverTheBarsAndStayWholeAtTheSmallestSize)
{
    struct Case { const char* animals; const char* loci; const char* p; } cases[] = {
        // The second piles animals into the end bars and leaves at least four beyond the
        // histogram whichever of the hundred repeat seeds the clock picks.
        {"5000", "1000", ".5"}, {"5000", "1", ".05"}};
    LociWindow w(ui, 1);
    w.show();
    Canvas& c = *w.canvas();
    auto textShows = [&](double x, double y, const QString& s) {
        int black = 0, bars = 0;
        for (double u = x; u < x + c.textWidth(s); u += 0.002)
            for (double v = y; v > y - c.textHeight(s); v -= 0.002) {
                const QColor p = c.pixelAt(u, v);
                black += p == qbColor(0);
                bars += p == qbColor(1) || p == qbColor(13);
            }
        return black > 0 && bars == 0;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.animals);
        w.box("PopSize")->setText(QString::fromLatin1(k.animals));
        w.box("NumLoci")->setText(QString::fromLatin1(k.loci));
        w.box("GeneFreq")->setText(QString::fromLatin1(k.p));
        w.RunLoci();
        const LociSample& s = w.sample();
        ASSERT_GT(*std::max_element(s.counts.begin(), s.counts.end()) * s.cellHeight, 1.0);   // bars reach past the texts' lines
        const double line = c.textHeight();
        EXPECT_TRUE(textShows(0, 0.8, LT("MV017_0013") + strN(6, s.expected.mean)));
        EXPECT_TRUE(textShows(0, 0.8 - line, LT("MV017_0014") + strN(5, s.expected.sd)));
        if (s.outOfRange > 1) {
            EXPECT_TRUE(textShows(0, 0.8 - 2 * line, printNumber(s.outOfRange) + LT("MV017_0015")));
        }
    }
    EXPECT_GT(w.sample().outOfRange, 1);

    w.resize(1, 1);
    QApplication::processEvents();
    w.RunLoci();
    EXPECT_LE(c.textHeight(), 0.07);   // "Sample mean" hangs from y = 0.07 above the bottom edge
    EXPECT_LE(c.textWidth(printNumber(5000) + LT("MV017_0015")), 1.0);
}

// The sample mean's text stays inside the drawing wherever the mean falls: one heterozygous
// animal stands 4.85 SD above the expected mean, where the text would run past the right edge.
TEST_F(LociWindowTest, SampleMeanTextStaysInsideTheDrawing)
{
    LociWindow w(ui, 1);
    w.show();
    w.resize(1, 1);
    QApplication::processEvents();
    w.box("PopSize")->setText(QStringLiteral("1"));
    w.box("GeneFreq")->setText(QStringLiteral(".02"));
    double farthest = 0;
    for (int seed = 0; seed < 100; ++seed) {
        SCOPED_TRACE(seed);
        w.setSeed(seed);
        w.RunLoci();
        const LociSample& s = w.sample();
        farthest = std::max(farthest, s.meanDeviation / s.histogramSd);
        const QStringList problems = drawnTextProblems(
            &w, {{QRegularExpression::escape(LT("MV017_0014")) + ".*", QRegularExpression::escape(LT("MV017_0016")) + ".*"}});
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }
    EXPECT_GT(farthest, 4.8);
}

// No drawn text leaves the drawing or lies on another, at the default size, the smallest and
// maximised, with and without the line about animals beyond the histogram.
TEST_F(LociWindowTest, DrawnTextsStayWholeAtEverySize)
{
    for (const char* p : {".5", ".05"}) {
        auto* loci = new LociWindow(ui, 1);
        loci->box("PopSize")->setText(QStringLiteral("2000"));
        loci->box("GeneFreq")->setText(QString::fromLatin1(p));
        loci->RunLoci();
        checkAtEverySize(loci, [&](QWidget* w, const QString& size) {
            const QStringList problems = drawnTextProblems(
                w, {{QRegularExpression::escape(LT("MV017_0014")) + ".*", QRegularExpression::escape(LT("MV017_0016")) + ".*"}});
            EXPECT_TRUE(problems.isEmpty()) << p << " at its " << size.toStdString() << ":\n" << problems.join(u'\n').toStdString();
        });
    }
}

// Regression: the height per animal, 0.6 sqrt(L/N), took the tallest bar past the top of the
// drawing already at the defaults (with 12 or more animals in the middle bar), and with 200
// animals and 10 loci cut several bars, so their animals could not be counted. Where the
// tallest bar fits, the cells keep that height; where it does not, they shrink just enough
// that it ends at the top edge.
TEST_F(LociWindowTest, TheTallestBarEndsInsideTheDrawing)
{
    enum class Fits { Always, Never, BySample };
    struct Case { const char* animals; const char* loci; const char* p; Fits fits; } cases[] = {
        {"25", "1", ".5", Fits::BySample},   // the defaults
        {"200", "10", ".5", Fits::Never},    // about 35 animals at the mean, 0.134 each
        {"2", "1", "0", Fits::Always}};      // two animals in one bar: 0.1 + 2 x 0.6 / sqrt 2 < 1
    for (const Case& k : cases) {
        auto* loci = new LociWindow(ui, 1);
        loci->box("PopSize")->setText(QString::fromLatin1(k.animals));
        loci->box("NumLoci")->setText(QString::fromLatin1(k.loci));
        loci->box("GeneFreq")->setText(QString::fromLatin1(k.p));
        loci->RunLoci();
        checkAtEverySize(loci, [&](QWidget* w, const QString& size) {
            SCOPED_TRACE(std::string(k.animals) + " animals, " + k.loci + " loci at its " + size.toStdString());
            auto* lw = qobject_cast<LociWindow*>(w);
            const Canvas& c = *lw->canvas();
            const LociSample& s = lw->sample();
            const auto tallest = std::max_element(s.counts.begin(), s.counts.end());
            const double cell = lw->drawnCellHeight();
            const double top = c.userToPixel(0, 0.1 + *tallest * cell).y();
            EXPECT_GE(top, 0);
            const bool fits = c.userToPixel(0, 0.1 + *tallest * s.cellHeight).y() >= 1;
            if (k.fits != Fits::BySample) {
                EXPECT_EQ(fits, k.fits == Fits::Always);
            }
            if (fits) {
                EXPECT_EQ(cell, s.cellHeight);
            } else {
                EXPECT_LT(cell, s.cellHeight);
                EXPECT_LE(top, 2);   // shrunk no more than it has to
            }
            // The top cell's outline is drawn, inside the image.
            const int x = static_cast<int>(c.userToPixel((tallest - s.counts.begin()) / double(LociSample::Bars), 0).x());
            bool outline = false;
            for (int y = std::max(0, static_cast<int>(top) - 1); y <= static_cast<int>(top) + 1; ++y)
                outline = outline || c.image().pixelColor(x, y) == qbColor(13);
            EXPECT_TRUE(outline);
        });
    }
}
