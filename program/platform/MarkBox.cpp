/*
 * Measures and paints the check box from style options whose text is cleared.
 */
#include "MarkBox.h"

#include "Twips.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace tavir {

MarkBox::MarkBox(int widthTwips, QWidget* parent) : QCheckBox(parent), m_widthTwips(widthTwips)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MarkBox::sizeHint() const
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // Only this local copy loses its text; text() still returns the caption.
    opt.text.clear();
    const QSize mark = style()->sizeFromContents(QStyle::CT_CheckBox, &opt, QSize(0, 0), this);
    // The larger width wins: a 13-pixel mark in a 10-pixel design width gives 13.
    return {std::max(mark.width(), twipsToPixels(m_widthTwips)), mark.height()};
}

QSize MarkBox::minimumSizeHint() const { return sizeHint(); }

void MarkBox::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    p.drawControl(QStyle::CE_CheckBox, opt);
}

} // namespace tavir
