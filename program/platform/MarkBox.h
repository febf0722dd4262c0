#pragma once
// A check box that shows its box alone. It carries a caption like any check box (a caption
// table may store one), but never draws it: the box is only as wide as its mark, and its
// focus frame goes round the mark.

#include <QCheckBox>

namespace tavir {

class MarkBox : public QCheckBox {
    Q_OBJECT
public:
    // widthTwips: the room the design gives the mark; never narrower than the style's mark.
    explicit MarkBox(int widthTwips, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_widthTwips;
};

} // namespace tavir
