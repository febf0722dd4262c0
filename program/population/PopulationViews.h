#pragma once
// What the population windows draw and how their runs are driven, shared by Popsim and
// PopsimMT: the run states, the age table, the graph of animals and yearly means, the list
// of yearly means, and the driver that runs one year per turn of the event loop and closes
// a window only between years.

#include "Canvas.h"
#include "LangTexts.h"
#include "Palette.h"
#include "PopulationRun.h"
#include "StepRunner.h"
#include "StrN.h"

#include <QGroupBox>
#include <QString>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

class QCloseEvent;

namespace tavir {

// What Run does when pressed; what the Next button does. The captions only show these.
enum class PopulationRunButton { Start, ShowRun };
enum class PopulationNextMode { Idle, Step, Zipping, Finished };


// Age table of year CurrentYear: per birth year from the newest to the oldest alive, the
// living males and females of breeding age or young, and all born. Keys <family>_0001..0011.
template <class Engine>
void drawAgeTable(Canvas* c, const Engine& e, float femaleFirstDrop, const char* family)
{
    auto T = [&](int n) { return LangTexts::instance().text(familyKey(family, n)); };
    c->clear();
    c->setScaleCorners(0, 1, 1, 0);
    const int cy = e.CurrentYear;
    c->setForeColor(qbColor(0));
    c->setCurrent(0, 1.0);
    c->print(T(1) + signedNumber(cy) + T(2), Canvas::TextEnd::SameLine);
    c->setForeColor(qbColor(1)); c->print(T(3), Canvas::TextEnd::SameLine);
    c->setForeColor(qbColor(0)); c->print(T(4), Canvas::TextEnd::SameLine);
    c->setForeColor(qbColor(12)); c->print(T(5), Canvas::TextEnd::SameLine);
    c->setForeColor(qbColor(0)); c->print(QStringLiteral(":"));
    const std::pair<double, int> labels[] = {{0.85, 6}, {0.725, 7}, {0.6, 8}, {0.45, 9}, {0.3, 10}, {0.175, 11}};
    for (auto [y, k] : labels) c->text(0, y, T(k));
    const int femaleFirst = static_cast<int>(std::lround(femaleFirstDrop));
    for (int y = cy; y >= e.FirstAliveYear && e.hasYear(y); --y) {
        int tally[2][3] = {{0, 0, 0}, {0, 0, 0}};
        const auto& yr = e.year(y);
        for (int k = std::max(1, yr.YearFirstAnimal); k <= std::min(yr.YearLastAnimal, e.AnimalCount()); ++k) {
            const auto& a = e.animals[static_cast<size_t>(k)];
            tally[a.AnimalSex == 1][std::clamp(a.AnimalStatus, 0, 2)]++;
        }
        const int age = cy - y;
        const double x = 0.16 + 0.08 * age;
        c->setForeColor(qbColor(0));
        c->text(x - 0.03, 0.85, strN(6, y));
        c->setForeColor(qbColor(age >= femaleFirst - 1 ? 1 : 12));
        auto num = [](int n) { return signedNumber(n) + QLatin1Char(' '); };
        c->text(x, 0.725, num(tally[1][1]));
        c->text(x, 0.6, num(tally[0][1]));
        c->text(x, 0.3, num(tally[1][0] + tally[1][1] + tally[1][2]));
        c->text(x, 0.175, num(tally[0][0] + tally[0][1] + tally[0][2]));
    }
}

// The graph's settings: axis codes (X 1 year of birth; Y 1 phenotype and the yearly means),
// the type (0 scatter, 1 lines of yearly means, 2 both), the filters and the series drawn.
struct GraphView {
    int xAxis = 1, yAxis = 1, type = 0, sexFilter = 1, survivorsOnly = 0;
    std::vector<double> yearSeries;   // the yearly values of the last lines drawn
    int seriesFirstYear = 0;
    // What a window may change: the circle around a point (radius X range / this) and a Y
    // axis that ends at 1 when the largest value is exactly 1 (a frequency that reached 1).
    double pointRadiusDivisor = 300;
    bool topAtOne = false;
};

// A year in a graph title: a blank before a year that is not negative.
inline QString signedText(long v) { return v < 0 ? QString::number(v) : QLatin1Char(' ') + QString::number(v); }

// Draws one pass of the graph. value(animal, code, isX) gives an animal's attribute for an
// axis code; means(y) gives the Y code 1 yearly means of males and females. `frame` draws
// the box, axes and labels first (type 2 draws a framed scatter, then the lines).
template <class Engine, class Value, class Means>
void drawPopulationGraph(Canvas* c, const Engine& core, GraphView& g, Value value, Means means)
{
    const bool frame = g.type != 2;
    const int n = core.AnimalCount();
    const int fy = core.FirstYear, ly = std::min(core.CurrentYear, core.LastYear());
    std::vector<double> M(static_cast<size_t>(std::max(0, ly - fy + 1)), 0), F(M.size(), 0);
    if (g.type > 0) {
        for (int y = fy; y <= ly; ++y) {
            const auto& yr = core.year(y);
            if (g.yAxis == 1) {
                const auto mf = means(y);
                M[size_t(y - fy)] = mf.first;
                F[size_t(y - fy)] = mf.second;
                continue;
            }
            double sm = 0, sf = 0; int nm = 0, nf = 0;
            for (int k = std::max(1, yr.YearFirstAnimal); k <= std::min(yr.YearLastAnimal, n); ++k) {
                const auto& a = core.animals[size_t(k)];
                if (a.AnimalSex == 1) { sm += value(a, g.yAxis, false); ++nm; } else { sf += value(a, g.yAxis, false); ++nf; }
            }
            if (nm) M[size_t(y - fy)] = sm / nm;
            if (nf) F[size_t(y - fy)] = sf / nf;
        }
    }
    double ymin = 99999, ymax = -99999, xmin = 99999, xmax = -99999;
    if (g.type == 1) {
        for (size_t k = 0; k < M.size(); ++k) {
            const double v = g.sexFilter == 1 ? (M[k] + F[k]) / 2 : g.sexFilter == 2 ? M[k] : F[k];
            if (v > ymax) ymax = v;
            if (v < ymin && (g.sexFilter == 1 ? (M[k] != 0 && F[k] != 0) : v != 0)) ymin = v;
        }
        if (g.yAxis == 6 || ymin == 99999) ymin = 0;
    } else {
        for (int k = 1; k <= n; ++k) {
            const double v = value(core.animals[size_t(k)], g.yAxis, false);
            ymin = std::min(ymin, v); ymax = std::max(ymax, v);
        }
    }
    for (int k = 1; k <= n; ++k) {
        const double v = value(core.animals[size_t(k)], g.xAxis, true);
        xmin = std::min(xmin, v); xmax = std::max(xmax, v);
    }
    // Limits rounded to the power of ten at which the value and its widened value part.
    auto power = [](double a, double b) {
        int i = 5;
        while (std::floor(a / std::pow(10.0, i)) * std::pow(10.0, i) == std::floor(b / std::pow(10.0, i)) * std::pow(10.0, i) && i > -5) --i;
        return std::pow(10.0, i);
    };
    double ry = ymax - ymin, rx = xmax - xmin;
    double p = power(ymin, ymin - 0.1 * ry);
    const double ymin2 = std::floor(ymin / p) * p;
    p = power(xmin, xmin - 0.1 * rx);
    const double xmin2 = std::floor(xmin / p) * p;
    p = power(ymax, g.topAtOne && ymax == 1 ? 1.0 : ymax + 0.1 * ry);
    const double ymax2 = std::fabs(ymax - std::floor(ymax / p) * p) > 0.000001 ? std::floor(ymax / p) * p + p : ymax;
    p = power(xmax, xmax + 0.1 * rx);
    const double xmax2 = std::floor((xmax + 0.1 * rx) / p) * p;
    ymin = ymin2; xmin = xmin2; ymax = ymax2; xmax = xmax2;
    if (ymin == ymax) { ymin -= 1; ymax += 1; }
    if (xmin == xmax) { xmin -= 1; xmax += 1; }
    ry = ymax - ymin; rx = xmax - xmin;
    const double L = xmin - 0.18 * rx, R = L + 1.5 * rx, B = ymin - 0.23 * ry, T = B + 1.275 * ry;
    c->setScaleCorners(L, T, R, B);
    const double r = rx / g.pointRadiusDivisor;
    if (frame) {
        c->clear();
        c->filledBox(L, T, R, B, qbColor(1));
        c->filledBox(xmin - 0.05 * rx, ymin - 0.05 * ry, xmax + 0.025 * rx, ymax + 0.025 * ry, qbColor(0));
        const double levels[] = {ymin, (ymax + 3 * ymin) / 4, (ymax + ymin) / 2, (3 * ymax + ymin) / 4, ymax};
        if (g.type == 1)
            for (double v : levels) c->line(xmin - 0.05 * rx, v, xmax + 0.025 * rx, v, qbColor(1));
        c->box(xmin - 0.05 * rx, ymin - 0.05 * ry, xmax + 0.025 * rx, ymax + 0.025 * ry, qbColor(7));
        c->setForeColor(qbColor(15));
        const double fs[] = {0.2, 0.39625, 0.5925, 0.78875, 0.985};
        for (int k = 0; k < 5; ++k) {
            c->line(xmin - 0.05 * rx, levels[k], xmin - 0.065 * rx, levels[k], qbColor(7));
            c->text(L + 0.005 * (R - L), B + fs[k] * (T - B), strN(5, levels[k]));
        }
        if (g.xAxis == 1) {
            int step = (core.CurrentYear - fy) / 5;
            if (step <= 1) step = 1;
            for (int t = fy; t <= core.CurrentYear; t += step) {
                c->line(t, ymin - 0.05 * ry, t, ymin - 0.075 * ry, qbColor(7));
                c->text(t - 0.05 * rx, ymin - 0.075 * ry, strN(5, t));
            }
            c->line(core.CurrentYear, ymin - 0.05 * ry, core.CurrentYear, ymin - 0.075 * ry, qbColor(7));
        } else {
            const double xs[] = {xmin, (3 * xmin + xmax) / 4, (xmin + xmax) / 2, (xmin + 3 * xmax) / 4, xmax};
            const double gs[] = {0.08, 0.245, 0.41, 0.575, 0.74};
            for (int k = 0; k < 5; ++k) {
                c->line(xs[k], ymin - 0.05 * ry, xs[k], ymin - 0.075 * ry, qbColor(7));
                c->text(L + gs[k] * (R - L), B + 0.12 * (T - B), strN(5, xs[k]));
            }
        }
    }
    auto plot = [&](const auto& a, const QColor& col) {
        const double x = value(a, g.xAxis, true), y = value(a, g.yAxis, false);
        c->point(x, y, col);
        c->circle(x, y, r, col);
    };
    g.yearSeries.assign(M.size() + 1, 0);
    g.seriesFirstYear = fy;
    if (g.type > 0 && g.xAxis == 1) {
        const int from = g.sexFilter == 1 ? std::max(core.OldestMaleYear, core.OldestFemaleYear)
                         : g.sexFilter == 2 ? core.OldestMaleYear : core.OldestFemaleYear;
        auto v = [&](int t) { const size_t k = size_t(t - fy); return g.sexFilter == 1 ? (M[k] + F[k]) / 2 : g.sexFilter == 2 ? M[k] : F[k]; };
        for (int t = std::max(from, fy); t <= ly - 1; ++t) {
            g.yearSeries[size_t(t - fy)] = v(t);
            g.yearSeries[size_t(t + 1 - fy)] = v(t + 1);
            c->line(t, v(t), t + 1, v(t + 1), qbColor(g.sexFilter == 1 ? 13 : 12));
        }
        return;
    }
    for (int k = 1; k <= n; ++k) {
        const auto& a = core.animals[size_t(k)];
        if (g.survivorsOnly && a.AnimalStatus != 1) continue;
        if (g.sexFilter == 1) plot(a, qbColor(11 + a.AnimalSex));
        else if ((g.sexFilter == 2) == (a.AnimalSex == 1)) plot(a, qbColor(15));
    }
    if (g.sexFilter == 2 || g.sexFilter == 3) {
        const std::vector<int>& list = g.sexFilter == 2 ? core.SireList : core.DamList;
        for (size_t k = 1; k < list.size(); ++k)
            if (list[k] >= 1 && list[k] <= n) plot(core.animals[size_t(list[k])], qbColor(12));
    }
}

// The yearly means as a run prints them: a header line, then a line a year whose items
// stand at their places across the box (0 at the left, 1 at the right). The print position
// runs from 1 at the top to 0 at the bottom, a line lower for each line; a line that would
// start below the page's limit first clears the box and prints a new header.
class YearMeansBox : public QGroupBox {
public:
    struct Item {
        double x;                       // 0..1 across the box
        QString text;
    };
    using Line = std::vector<Item>;

    // A box widthChars characters wide, at least `height` pixels high and never less than
    // ten lines, so that a line that starts at the limit 0.1 still ends inside it.
    YearMeansBox(int widthChars, int height, QWidget* parent = nullptr);
    // Clears the box and prints header at its top.
    void clear(const QString& header);
    // Prints a line; when the print position lies below limit, the box is cleared first and
    // pageHeader printed.
    void print(const Line& line, double limit, const QString& pageHeader);

    // What the box shows: its header and its lines (a line's items joined).
    const QString& header() const { return m_header; }
    QStringList lines() const;
    // The height of one line in the box's coordinates (the box is 1 high).
    double lineStep() const { return m_step; }
    Canvas* canvas() const { return m_canvas; }

private:
    void draw();
    Canvas* m_canvas;
    double m_step = 0.1;
    double m_y = 1;                     // the print position
    QString m_header;
    std::vector<Line> m_lines;
};

// Runs the years of a run one per turn of the event loop and settles what waits for the
// year in progress: a close of the window (which then closes from the event loop, never
// inside a handler of its own) and actions such as a new run or a file read.
class YearDriver {
public:
    explicit YearDriver(QWidget* window) : m_window(window) {}
    // step() simulates and shows one year and says whether another should follow.
    void start(std::function<bool()> step, std::function<void()> finished);
    bool isRunning() const { return m_runner.isRunning(); }
    bool inStep() const { return m_inStep; }
    // Ends the run after the year in progress: no further year starts.
    void requestStop();
    bool stopRequested() const { return m_stopRequested; }
    void clearStop() { m_stopRequested = false; }
    // Runs f now, or once the year in progress has ended.
    void whenIdle(std::function<void()> f);
    bool closeWaiting() const { return m_closeAfterRun; }
    // For closeEvent: true when the close must wait for the year (the event is ignored).
    bool deferClose(QCloseEvent* e);
    void runToEnd() { m_runner.runToEnd(); }

private:
    void finish();
    // The runner starts no further year; during a year (a message box of it turns the event
    // loop) the year's own end stops it instead.
    void stopRunner();
    QWidget* m_window;
    StepRunner m_runner;
    std::function<void()> m_finished, m_afterRun;
    bool m_inStep = false, m_stopRequested = false, m_closeAfterRun = false;
};

} // namespace tavir
