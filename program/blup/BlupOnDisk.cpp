/*
 * Builds the mixed-model equations as a square matrix of 4-byte floats in a scratch file, then
 * solves them by iteration in memory. BlupOnDisk zeroes the matrix, accumulates the contributions
 * through AddToDiskElement, mirrors the upper triangle, gathers the nonzero coefficients into
 * SparseRows and passes them to SolveMme. The steps depend on this order; a failed read or write
 * clears ok, which stops further file work and ends in FileError.
 */
#include "MixedModel.h"

#include "Inbreeding.h"

#include <QFile>
#include <QtEndian>
#include <cstring>

namespace tavir {
namespace {

// Byte position of a 1-based element stored row by row: row 2, column 3 of order 5 gives 4 * (5 +
// 3 - 1) = 28. The cast comes before the multiplication so that large orders do not overflow int.
qint64 offsetOf(int row, int column, int order)
{
    return 4 * ((static_cast<qint64>(row) - 1) * order + column - 1);
}

bool readFloat(QFile& file, qint64 pos, float& out)
{
    char raw[4];
    if (!file.seek(pos) || file.read(raw, 4) != 4) return false;
    const quint32 bits = qFromLittleEndian<quint32>(raw);
    std::memcpy(&out, &bits, 4);
    return true;
}

bool writeFloat(QFile& file, qint64 pos, float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, 4);
    char raw[4];
    qToLittleEndian(bits, raw);
    return file.seek(pos) && file.write(raw, 4) == 4;
}

// Reads row r (1-based) of the file matrix.
bool readRow(QFile& file, int r, int order, std::vector<float>& row)
{
    row.resize(order);
    QByteArray raw(static_cast<qsizetype>(order) * 4, Qt::Uninitialized);
    if (!file.seek(offsetOf(r, 1, order)) || file.read(raw.data(), raw.size()) != raw.size()) return false;
    for (int c = 0; c < order; ++c) {
        const quint32 bits = qFromLittleEndian<quint32>(raw.constData() + 4 * c);
        std::memcpy(&row[c], &bits, 4);
    }
    return true;
}

} // namespace

// Reads, adds and writes back, so repeated calls for one element accumulate; each sum is rounded
// to single precision.
bool AddToDiskElement(QFile& file, int row, int column, int order, double increment)
{
    const qint64 pos = offsetOf(row, column, order);
    float value = 0;
    if (!readFloat(file, pos, value)) return false;
    return writeFloat(file, pos, static_cast<float>(static_cast<double>(value) + increment));
}

BlupStatus BlupOnDisk(const BlupModel& model, UiServices& ui, BlupResult& result, const QString& path)
{
    const int nf = model.fixedColumns, n = model.animalCount(), order = model.equationCount();
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return BlupStatus::FileError;

    // N² zeros from the start; a longer file keeps its tail, which is never read.
    const QByteArray zeros(static_cast<qsizetype>(order) * 4, '\0');
    // Later steps only add to elements, so values left from an earlier use of the file would
    // otherwise enter the sums.
    for (int r = 0; r < order; ++r)
        if (file.write(zeros) != zeros.size()) return BlupStatus::FileError;

    bool ok = true;
    if (model.fitAnimal) {
        const std::vector<double> f = CalcInbreeding(model.sires, model.dams);
        // Animal equations follow the nf fixed ones. The mirroring below copies from above the
        // diagonal, so off-diagonal terms have to land there.
        for (const AinvTerm& t : inverseRelationshipTerms(model, f))
            ok = ok && AddToDiskElement(file, nf + t.row + 1, nf + t.column + 1, order, t.value * model.lambda);
        for (int i = 0; i < n; ++i)
            if (model.recorded[i]) ok = ok && AddToDiskElement(file, nf + i + 1, nf + i + 1, order, 1.0);
    }
    for (int i = 0; i < n && ok; ++i) {
        if (!model.recorded[i]) continue;
        for (int j = 0; j < nf; ++j) {
            // Starting at j fills only the upper triangle; the animal columns below lie right of
            // every fixed column, so they are in it too.
            for (int k = j; k < nf; ++k)
                ok = ok && AddToDiskElement(file, j + 1, k + 1, order, model.x(i, j) * model.x(i, k));
            if (model.fitAnimal && model.x(i, j) != 0.0)
                ok = ok && AddToDiskElement(file, j + 1, nf + i + 1, order, model.x(i, j));
        }
    }
    // Mirror the upper triangle, then read the rows into memory for the iteration.
    std::vector<float> row;
    for (int r = 1; r <= order && ok; ++r) {
        ok = readRow(file, r, order, row);
        // Writes go to rows below r, so the row held in memory stays valid.
        for (int c = r + 1; c <= order && ok; ++c)
            if (row[c - 1] != 0.0f) ok = writeFloat(file, offsetOf(c, r, order), row[c - 1]);
    }
    SparseRows rows;
    rows.diagonal.assign(order, 0.0);
    for (int r = 1; r <= order && ok; ++r) {
        ok = readRow(file, r, order, row);
        for (int c = 1; c <= order && ok; ++c) {
            if (c == r) {
                rows.diagonal[r - 1] = row[c - 1];
            } else if (row[c - 1] != 0.0f) {
                rows.column.push_back(c - 1);
                rows.value.push_back(row[c - 1]);
            }
        }
        // The running count after row r marks where the next row's coefficients begin, even when
        // row r has none.
        rows.start.push_back(static_cast<std::int32_t>(rows.column.size()));
    }
    file.close();
    if (!ok) return BlupStatus::FileError;

    const MmeSolution s = SolveMme(rows, model.rightHandSides(), {500, 1e-5});
    result.solutions.assign(s.values.begin(), s.values.begin() + nf);
    if (model.fitAnimal) result.values.assign(s.values.begin() + nf, s.values.end());
    result.iterations = s.rounds;
    // Values and rounds are stored before this test, so a run that did not converge still returns
    // its last values.
    if (s.converged) return BlupStatus::Solved;
    reportNoConvergence(ui);
    return BlupStatus::NotConverged;
}

} // namespace tavir
