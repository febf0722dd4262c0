// A stand-in for the external solver program: reads "blup.tmp" from the current folder,
// solves it with the in-memory sparse route and writes "blup.out" under another name
// first, so that it appears complete. The first argument picks a misbehaviour instead:
// "partial" writes too few numbers, "silent" writes nothing, "hang" never answers.

#include "BlupExternal.h"
#include "NumberText.h"
#include "TextFile.h"
#include "UiServices.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cstdio>

using namespace tavir;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == "hang") {
        QThread::sleep(60);
        return 0;
    }
    if (mode == "silent") return 0;
    const auto model = readBlupWorkFile("blup.tmp");
    if (!model) return 2;
    QStringList numbers;
    if (mode == "partial") {
        numbers << printNumber(1.5) << printNumber(2.5) << printNumber(3.5);
    } else {
        tavir::SilentUi ui;
        BlupResult r;
        BlupInMemory(*model, BlupRoute::SparseIteration, ui, r);
        for (double b : r.solutions) numbers << printNumber(b, 15);
        for (double a : r.values) numbers << printNumber(a, 15) + printNumber(0);
    }
    if (!writeTextLines("blup.part", numbers)) return 3;
    QFile::remove("blup.out");
    return QFile::rename("blup.part", "blup.out") ? 0 : 4;
}
