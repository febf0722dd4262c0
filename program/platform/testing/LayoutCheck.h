#pragma once
// A layout check for window tests: every visible control's caption fits it, and no control
// overlaps another. Call it on a window shown at the size to check:
//     EXPECT_EQ(layoutProblems(&window), QStringList());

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
// boxes; a control hidden, or scrolled wholly out of its window's view, is not checked.
QStringList layoutProblems(const QWidget* window, const LayoutCheckOptions& options = {});

} // namespace tavir
