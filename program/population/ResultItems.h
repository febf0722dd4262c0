#pragma once
// Items of the population simulations' input and results files: written as the shared
// number text (a sign position, the digits, one blank), read free-format in order. The
// reader keeps the first failure with its line and the field it was reading, naming the
// item as written; a single-precision field refuses what does not fit a float, and no
// field takes a value that is not finite.

#include "FreeFormatReader.h"

#include <QString>

namespace tavir {

QString itemReal(double v);     // up to 15 significant digits
QString itemSingle(float v);    // up to 7
QString itemWhole(long v);

struct ItemError {
    int line = 0;
    QString field;
    QString text;               // "Inbreeding: 1.0000001 is outside 0..1"
};

class ItemReader {
public:
    explicit ItemReader(const QString& content) : m_r(content) {}
    bool ok() const { return m_ok; }
    const ItemError& error() const { return m_err; }
    int line() const { return m_r.line(); }
    FreeFormatReader& reader() { return m_r; }

    double real(const char* field);
    float single(const char* field);
    // A double-precision value of what a run draws in single precision (a yearly mean, a
    // breeding value, a criterion): within the single-precision range, kept as read.
    double realInSingleRange(const char* field);
    // The same, refusing a value outside lo..hi.
    double real(const char* field, double lo, double hi);
    float single(const char* field, double lo, double hi);
    int whole(const char* field, long lo = -32768, long hi = 32767);
    // Records a failure (the first one counts); line 0 means the current line.
    void fail(const QString& why, const char* field = nullptr, int line = 0);

private:
    double number(const char* field, NumberField kind);
    FreeFormatReader m_r;
    bool m_ok = true;
    ItemError m_err;
};

} // namespace tavir
