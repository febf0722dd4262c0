#pragma once
// Items of the population simulations' input and results files and of the evsolve result:
// written as the shared number text (a sign position, the digits, one blank), read
// free-format in order. The reader keeps the first failure with its line and the field it
// was reading, in one wording for every file: the field, the item as written between
// apostrophes and why it is refused, against the field's own range where it has one (an
// empty item named as empty), or that the file ends early. A single-precision field refuses
// what does not fit a float, and no field takes a value that is not finite.

#include "FreeFormatReader.h"

#include <QAnyStringView>
#include <QString>

namespace tavir {

QString itemReal(double v);     // up to 15 significant digits
QString itemSingle(float v);    // up to 7
QString itemWhole(long v);

struct ItemError {
    int line = 0;               // the item's line; where the file ended, the last item's (1 when none was read)
    QString field;
    QString text;               // "Inbreeding: '1.0000001' is outside 0..1"
    bool endedEarly = false;    // the file ended where the field was due
    bool notDue = false;        // an animal's number other than the one due
};

// "line 3: FCOEF: '5' is outside 0..1"
QString itemErrorText(const ItemError& err);

class ItemReader {
public:
    // Shares content's text, as the free-format reader does.
    explicit ItemReader(const QString& content) : m_r(content) {}
    bool ok() const { return m_ok; }
    const ItemError& error() const { return m_err; }
    int line() const { return m_r.line(); }
    // The last item as written, a view into the text.
    QStringView item() const { return m_r.item(); }
    FreeFormatReader& reader() { return m_r; }

    double real(QAnyStringView field);
    float single(QAnyStringView field);
    // A double-precision value of what a run draws in single precision (a yearly mean, a
    // breeding value, a criterion): within the single-precision range, kept as read.
    double realInSingleRange(QAnyStringView field);
    // The same, refusing a value outside lo..hi.
    double real(QAnyStringView field, double lo, double hi);
    float single(QAnyStringView field, double lo, double hi);
    int whole(QAnyStringView field, long lo = -32768, long hi = 32767);
    // The number of the animal whose record is due, read as kind (Whole or Double). A number
    // beyond the kind's range names no animal: it is told against the one due, as failNotDue
    // tells it, and false returned; any other item is refused as usual.
    bool animalNumber(QAnyStringView field, NumberField kind, long due, double& number);
    // Records that the item just read names another animal than the one due:
    // "animal number: '7' where 5 was due".
    void failNotDue(QAnyStringView field, long due);
    // Records a failure (the first one counts); line 0 means the current line.
    void fail(const QString& why, QAnyStringView field = {}, int line = 0);

private:
    struct Range {
        double lo, hi;
    };
    double number(QAnyStringView field, NumberField kind, const Range* own = nullptr);
    // The reader's refusal of the item due for field, recorded.
    void refuseRead(QAnyStringView field, const Range* own);
    QString outside(const Range& range) const;
    FreeFormatReader m_r;
    bool m_ok = true;
    ItemError m_err;
};

} // namespace tavir
