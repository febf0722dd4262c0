// Feeds arbitrary bytes to the ".div" reader as a Windows-1252 file; a scenario it accepts
// then goes through what opening it does: rebalancing, measuring, distances, a short search.
#include "DiversityClusters.h"
#include "DiversityFile.h"
#include "DiversityOptimiser.h"
#include "TextFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tavir::DiversityReadError error;
    const auto s = tavir::readDiversityText(tavir::decodeWindows1252(bytes), error);
    if (!s) {
        if (error.problem.size() > 512) std::abort();   // a refusal quotes its item short
        return 0;
    }
    tavir::Random random(1);
    tavir::DiversityModel model;
    model.setScenario(*s);
    model.rebalanceSaved(-1, random);
    (void)model.measureSaved();
    (void)tavir::calcDistances(model.s);
    tavir::DiversityOptimiser opt(model, random);
    opt.setRecordPoints(false);
    opt.start(4, tavir::DiversityObjective::MaxVariance);
    opt.runToEnd();
    return 0;
}
