#pragma once
// The selection-index dialog: the user ticks the recorded traits, the dialog computes the
// index weights (ComputeIndexWeights) into IndexWeights and, on request, prints the
// weights, each trait's response per unit of selection intensity and the index's
// standard deviation (also written to IndexSD). ShowCalcSelIndex shows it modally.

#include "CoreData.h"
#include "SelectionIndex.h"

#include <QDialog>
#include <array>
#include <vector>

class QCheckBox;
class QPainter;
class QPushButton;

namespace tavir {

// A text printed on the dialog: position in twips, colour of the 16-colour palette.
struct PrintedText {
    int x = 0;
    int y = 0;
    QString text;
    int colour = 15;
    bool follows = false;   // printed right after the previous text (x unused)
};

// The picture "###0.###": at most three decimals, at least one digit before the decimal sign,
// no thousands separator, and the sign kept behind a whole number ("5."); the user's decimal
// sign, or the one given.
QString pictureNumber(double value);
QString pictureNumber(double value, const QString& decimalSign);
// A weight rounded to three decimals as a plain number: a blank or "-" in front, no zero
// before the point.
QString plainWeight(double value);
// The details printed after "Calculate and show predictions" for a successful result.
std::vector<PrintedText> indexDetails(const CoreData& data, const IndexWeightsResult& result,
                                      const std::array<bool, 5>& chosen);

class CalcSelIndexDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr long HelpContext = 1000000112;
    explicit CalcSelIndexDialog(CoreData& data, QWidget* parent = nullptr);

    QCheckBox* traitBox(int t) const { return m_tr.at(static_cast<size_t>(t)); }   // 1..4
    const std::vector<PrintedText>& details() const { return m_details; }

    // ComputeIndexWeights for the ticked traits: writes IndexWeights, or tells the user why
    // it cannot; the result (nullopt after a message).
    std::optional<IndexWeightsResult> computeIndexWeights();
    void okClicked();       // compute, then close
    void okPlusClicked();   // compute, then print the details; stays open

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int drawDetails(QPainter* painter) const;

    CoreData& m_data;
    std::array<QCheckBox*, 5> m_tr{};
    QPushButton* m_cancel = nullptr;
    std::vector<PrintedText> m_details;
};

} // namespace tavir
