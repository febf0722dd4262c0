// Feeds arbitrary bytes to the pedigree-file reader as a Windows-1252 file, and lays out
// and analyses what it accepts.
#include "LoopsCore.h"
#include "PedigreeFile.h"
#include "PedigreeLayout.h"
#include "Random.h"
#include "TextFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tavir::PedigreeReadError error;
    const auto ped = tavir::parsePedigreeText(tavir::decodeWindows1252(bytes), error);
    if (!ped && error.reason.size() > 512) std::abort();   // a refusal quotes its item short
    if (!ped || ped->count() > 300) return 0;
    tavir::LoopsCore core;
    core.setPedigree(*ped);
    for (int a = 1; a <= core.count(); ++a) (void)core.paths(a);
    tavir::PedigreeLayout layout;
    layout.setPedigree(ped->sire, ped->dam);
    tavir::Random random(1);
    layout.DrawPed(random, 6855, 6855);
    return 0;
}
