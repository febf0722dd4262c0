#include "CoreTestApp.h"

#include <QCoreApplication>
#include <QDir>

namespace tavir {

void ensureCoreApp()
{
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "tavir-core-test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);   // kept for the rest of the test program
}

InTempDir::InTempDir() : m_old(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }

InTempDir::~InTempDir() { QDir::setCurrent(m_old); }

} // namespace tavir
