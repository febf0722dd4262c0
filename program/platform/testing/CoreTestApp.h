#pragma once
// What tests of plain cores that call a library need: a QCoreApplication (so a library is
// looked up beside the test program) and a fresh current folder for the work files.

#include <QString>
#include <QTemporaryDir>

namespace tavir {

// Creates a QCoreApplication once, unless an application exists already.
void ensureCoreApp();

// Makes a fresh temporary folder current for its lifetime.
class InTempDir {
public:
    InTempDir();
    ~InTempDir();
    InTempDir(const InTempDir&) = delete;
    InTempDir& operator=(const InTempDir&) = delete;
private:
    QTemporaryDir m_dir;
    QString m_old;
};

} // namespace tavir
