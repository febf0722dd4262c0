/*
 * Hands the equations' data to a separate program in a text file, polls for its answer file and
 * splits the numbers found there into fixed and animal solutions. BlupExternal drives a run: it
 * writes the work file, empties the result file, starts the process, then loops until
 * readBlupSolutions gets all its numbers or the run ends by stop, exit or timeout. The parsing
 * functions go the opposite way and rebuild a BlupModel from the work file's text. Both file names
 * are relative, so a run depends on the current folder.
 */
#include "BlupExternal.h"

#include "FreeFormatReader.h"
#include "NumberText.h"
#include "TextFile.h"
#include "UiServices.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cmath>
#include <cstdint>

namespace tavir {
namespace {

const QString kWorkFile = QStringLiteral("blup.tmp");
const QString kResultFile = QStringLiteral("blup.out");
// While the process runs, a result file of fewer bytes is not parsed at all; once it has ended,
// the file is tried whatever its size.
constexpr qint64 kSmallestResult = 11;

} // namespace

bool writeBlupWorkFile(const QString& path, const BlupModel& model, double missingCode, QString* error)
{
    const int n = model.animalCount();
    QStringList lines;
    lines.reserve(n + 1);
    lines << printNumber(model.fixedColumns) + printNumber(n) + printNumber(model.fitAnimal ? 1 : 0)
                 + printNumber(model.lambda, 15) + printNumber(missingCode, 15);
    for (int i = 0; i < n; ++i) {
        // Phenotypes and design rows are single-precision fields: 7 digits.
        QString line = printNumber(i + 1) + printNumber(model.sires[i]) + printNumber(model.dams[i])
                       + printNumber(model.recorded[i] ? model.phenotypes[i] : missingCode);
        for (int j = 0; j < model.fixedColumns; ++j) line += printNumber(model.x(i, j));
        lines << line;
    }
    return writeTextLines(path, lines, error);
}

std::optional<BlupModel> readBlupWorkFile(const QString& path)
{
    QString content;
    if (!readTextFile(path, TextFileKind::WorkFile, content)) return std::nullopt;
    return parseBlupWorkFile(content);
}

std::optional<BlupModel> parseBlupWorkFile(const QString& content)
{
    FreeFormatReader r(content);
    BlupModel m;
    int n = 0, fitAnimal = 0;
    double missing = 0;
    if (!r.readInt(m.fixedColumns) || !r.readInt(n) || !r.readInt(fitAnimal) || !r.readNumber(m.lambda)
        || !r.readNumber(missing) || m.fixedColumns < 0 || m.fixedColumns > kBlupWorkFileMaxColumns || n < 0
        || !std::isfinite(m.lambda) || !std::isfinite(missing))
        return std::nullopt;
    // Every animal's line holds 4 + fixedColumns numbers, each of at least one character and a
    // separator: counts that the rest of the text cannot hold are refused before anything is sized.
    const std::int64_t items = static_cast<std::int64_t>(n) * (4 + static_cast<std::int64_t>(m.fixedColumns));
    // The last number needs no separator, hence the + 1. With 3 animals and 2 columns, items is 3
    // * 6 = 18, which takes at least 35 characters: (35 + 1) / 2 = 18 just passes.
    if (items > (static_cast<std::int64_t>(content.size()) + 1) / 2) return std::nullopt;
    m.fitAnimal = fitAnimal != 0;
    m.sires.resize(static_cast<std::size_t>(n));
    m.dams.resize(static_cast<std::size_t>(n));
    m.phenotypes.resize(static_cast<std::size_t>(n));
    m.recorded.resize(static_cast<std::size_t>(n));
    // What remains is n * fixedColumns, stored row after row: 18 - 12 = 6 values for 3 animals and
    // 2 columns.
    m.design.resize(static_cast<std::size_t>(items - 4LL * n));
    for (int i = 0; i < n; ++i) {
        int number = 0;
        int& sire = m.sires[static_cast<std::size_t>(i)];
        int& dam = m.dams[static_cast<std::size_t>(i)];
        double& y = m.phenotypes[static_cast<std::size_t>(i)];
        if (!r.readInt(number) || !r.readInt(sire) || !r.readInt(dam) || !r.readNumber(y) || number != i + 1
            || !std::isfinite(y))
            return std::nullopt;
        // Parents unknown (0) or numbered below their offspring, as the engine orders them.
        if (sire < 0 || sire > i || dam < 0 || dam > i) return std::nullopt;
        m.recorded[static_cast<std::size_t>(i)] = y != missing;
        for (int j = 0; j < m.fixedColumns; ++j) {
            double& x = m.design[static_cast<std::size_t>(i) * static_cast<std::size_t>(m.fixedColumns) + static_cast<std::size_t>(j)];
            if (!r.readNumber(x) || !std::isfinite(x)) return std::nullopt;
        }
    }
    return m;
}

std::optional<std::vector<double>> readBlupSolutions(const QString& path, int fixedColumns, int animalEquations)
{
    QString content;
    if (!readTextFile(path, TextFileKind::WorkFile, content)) return std::nullopt;
    FreeFormatReader r(content);
    std::vector<double> out(fixedColumns + animalEquations);
    for (int k = 0; k < fixedColumns; ++k)
        if (!r.readNumber(out[k])) return std::nullopt;
    for (int i = 0; i < animalEquations; ++i) {
        // The second value is dropped but must be read to keep the reader in step: 2 fixed columns
        // and 3 animals take 2 + 3 * 2 = 8 numbers.
        double second = 0;
        if (!r.readNumber(out[fixedColumns + i]) || !r.readNumber(second)) return std::nullopt;
    }
    return out;
}

BlupStatus BlupExternal(const BlupModel& model, const BlupRequest& request, UiServices& ui, BlupResult& result)
{
    const BlupExternalProgram& ext = request.external;
    const int animalEquations = model.fitAnimal ? model.animalCount() : 0;
    if (!writeBlupWorkFile(kWorkFile, model, request.missingCode)) return BlupStatus::FileError;
    {
        // An empty result file of our own: a stale one would be read as this run's answer.
        QFile out(kResultFile);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return BlupStatus::FileError;
    }
    // Exits after this point go through here, so that no partial result stays behind; the work
    // file is kept.
    auto fail = [&](BlupStatus status) {
        QFile::remove(kResultFile);
        return status;
    };

    QProcess process;
    process.setProgram(ext.program);
    process.setArguments(ext.arguments);
    // The program has to find both files by their bare names, so it runs in the folder they were
    // written to.
    process.setWorkingDirectory(QDir::currentPath());
    // The program's output goes straight to this process's own channels, so no pipe has to be
    // drained while waiting.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted()) return fail(BlupStatus::ExternalFailed);

    // Does nothing once the process has ended, so it can be called without checking first.
    auto stopProcess = [&] {
        if (process.state() == QProcess::NotRunning) return;
        process.kill();
        process.waitForFinished(2000);
    };
    QElapsedTimer clock;
    clock.start();
    std::optional<std::vector<double>> solutions;
    for (;;) {
        ui.yieldPoint();
        if (ext.stopRequested && ext.stopRequested()) {
            stopProcess();
            return fail(BlupStatus::Cancelled);
        }
        // A result that holds every number counts as complete; a shorter one is still being written.
        const bool finished = process.state() == QProcess::NotRunning;
        if (QFileInfo(kResultFile).size() >= kSmallestResult || finished) {
            solutions = readBlupSolutions(kResultFile, model.fixedColumns, animalEquations);
            if (solutions) break;
        }
        // Comes after the read attempt, so a complete result is accepted even when the time limit
        // has just passed.
        if (finished || clock.elapsed() > ext.timeoutMs) {
            stopProcess();
            return fail(BlupStatus::ExternalFailed);
        }
        // Paces the polling, yet returns early when the process ends, so the next pass reads the
        // final file without delay.
        process.waitForFinished(ext.pollMs);
    }
    // The numbers are already in hand, so a program slow to exit is killed without changing the
    // outcome. False also comes back for a process that has ended, and stopProcess then returns at
    // once.
    if (!process.waitForFinished(2000)) stopProcess();
    QFile::remove(kResultFile);

    result.solutions.assign(solutions->begin(), solutions->begin() + model.fixedColumns);
    if (model.fitAnimal) result.values.assign(solutions->begin() + model.fixedColumns, solutions->end());
    return BlupStatus::Solved;
}

} // namespace tavir
