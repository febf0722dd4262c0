/*
 * Renders three check boxes off one window into images and compares them pixel for pixel: a mark
 * with a caption, a plain box without one and a plain box with the same caption. The mark must
 * match the bare box in each state tried, and the captioned box shows that the comparison can tell
 * a drawn caption.
 */
#include "GuiTestApp.h"
#include "LayoutCheck.h"
#include "MarkBox.h"
#include "Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tavir;

namespace {

QImage shot(QWidget& w)
{
    // A new QImage holds undefined pixels, so the fill gives whatever the widget leaves unpainted
    // the same value in both images.
    QImage img(w.size(), QImage::Format_ARGB32);
    img.fill(Qt::magenta);
    w.render(&img);
    return img;
}

} // namespace

// A mark keeps the caption it is given and draws exactly what a check box without one draws,
// checked or not, focused or not, however wide it is made; it sizes to the design's room.
TEST(MarkBox, KeepsItsCaptionAndDrawsTheBoxAlone)
{
    ensureGuiApp();
    QWidget window;
    auto* mark = new MarkBox(255, &window);
    mark->setText(QStringLiteral("Observed Data"));
    auto* bare = new QCheckBox(&window);
    auto* captioned = new QCheckBox(QStringLiteral("Observed Data"), &window);
    bare->move(0, 30);
    captioned->move(0, 60);
    for (QCheckBox* b : {static_cast<QCheckBox*>(mark), bare, captioned}) b->adjustSize();
    window.resize(300, 100);
    window.show();
    // Focus shows only in an active window, so hasFocus() below depends on this and on the events
    // being processed.
    window.activateWindow();
    QApplication::processEvents();

    EXPECT_EQ(mark->text(), QStringLiteral("Observed Data"));
    const QSize markOnly = bare->sizeHint();
    // 255 twips at 15 to the pixel are 17 pixels, which count only where the bare box is narrower.
    EXPECT_EQ(mark->sizeHint(), QSize(std::max(markOnly.width(), twipsToPixels(255)), markOnly.height()));
    EXPECT_EQ(MarkBox(0).sizeHint(), markOnly);
    EXPECT_EQ(layoutProblems(&window), QStringList()) << "a mark's caption needs no room";

    for (int width : {mark->sizeHint().width(), 200}) {
        for (bool checked : {false, true}) {
            for (bool focused : {false, true}) {
                SCOPED_TRACE(QStringLiteral("width %1 checked %2 focused %3").arg(width).arg(checked).arg(focused).toStdString());
                for (QCheckBox* b : {static_cast<QCheckBox*>(mark), bare, captioned}) {
                    b->resize(width, markOnly.height());
                    b->setChecked(checked);
                }
                if (focused) mark->setFocus(); else window.setFocus();
                if (focused) {
                    EXPECT_TRUE(mark->hasFocus());
                }
                const QImage drawn = shot(*mark);
                // One widget holds the focus at a time, so the mark is drawn before the focus
                // passes to the bare box.
                if (focused) bare->setFocus();
                EXPECT_EQ(drawn, shot(*bare));
                if (width == 200 && !focused) {
                    EXPECT_NE(drawn, shot(*captioned)) << "a caption that fits is drawn";
                }
            }
        }
    }
}
