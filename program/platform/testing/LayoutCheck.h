#pragma once
// A layout check for window tests: every visible control's caption fits it, no control
// overlaps another, and no caption stands as near another's mark as its own; and every text
// drawn on a canvas lies whole in its panel and on no other.
// Call them on a window shown at the size to check, naming what the drawing must show:
//     EXPECT_EQ(layoutProblems(&window), QStringList());
//     EXPECT_EQ(drawnTextProblems(&window, {{"Generation"}}, {exceptions}), QStringList());

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace tavir {

struct LayoutCheckOptions {
    // Controls (by object name) allowed to lie over others, such as a key label drawn on
    // purpose over a coloured band.
    QStringList mayOverlap;
    // Controls whose text is not a caption (an editable box the user may fill past its edge).
    QStringList skipText;
    // Text boxes of a grid share their borders: an overlap this thin (in pixels) between two
    // text boxes is no fault.
    int sharedBorder = 2;
};

// One line per problem, naming the control(s); empty when the layout is sound. Controls are
// labels, buttons, check and option boxes, text boxes, combo boxes, spin boxes and group
// boxes; a control hidden, or wholly out of its window's view, is not checked, nor the caption
// of a MarkBox, which never draws it. A check or option box's caption that ends no farther from
// the next such box's mark on its line than from its own mark is a problem too. The contents
// of a scroll area are checked whole, as scrolling shows them.
QStringList layoutProblems(const QWidget* window, const LayoutCheckOptions& options = {});

// A drawn-text problem a drawing makes on purpose.
struct DrawnTextException {
    enum class Kind { Outside, Overlap, Covered };
    Kind kind = Kind::Overlap;
    QString canvas;   // the canvas's object name; empty: any canvas of the window
    QString text;     // a regular expression the whole text matches
    QString other;    // Overlap: the other text's expression (either order); empty: any text
    QString reason;   // why the drawing does so
};

// What the window's drawing must show for the check to have looked at anything: texts on its
// shown canvases (a hidden canvas, one on a page not shown or one out of the window's view
// shows none; a canvas in a scroll area shows whole).
struct DrawnTextsExpected {
    QStringList texts;   // regular expressions, each matching a whole text drawn somewhere
    int atLeast = 1;     // how many texts at the least; 0 only for a drawing with no text
};

struct DrawnTextOptions {
    QList<DrawnTextException> exceptions;
    // A text may pass its room, or lie beside another, by this many pixels (its side bearing).
    double slack = 1.5;
    // Line boxes hold a descent below the letters and some air above them: texts whose line
    // boxes overlap by no more than this height (in pixels) do not touch.
    double lineSlack = 3;
};

// The texts drawn on every visible canvas of the window (see Canvas::drawnTexts): one line
// per text that runs outside its panel or the canvas's visible part (in a scroll area, the
// part scrolling shows), that a filled box drawn after it partly covers, or that overlaps
// another text of the same canvas; less the exceptions. Each line names the canvas and the text(s) in quotes. A line also for each
// expected text not drawn, and one when fewer texts are drawn than expected.
QStringList drawnTextProblems(const QWidget* window, const DrawnTextsExpected& expected,
                              const DrawnTextOptions& options = {});

} // namespace tavir
