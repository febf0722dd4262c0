#pragma once
// The parts of the start-up that need no window: what the command line asks for, the test
// that the current folder can be written, and the check for another running copy.

#include "CoreData.h"

#include <QString>
#include <memory>

class QLockFile;

namespace tavir {

class UiServices;

struct CommandLineAction {
    enum Kind { OpenModule, OpenParamFile, LoadMate, WriteTestOnly } kind = WriteTestOnly;
    Module module = Module::Ages;   // for OpenModule
};

// The action for the program's argument text, compared as a whole and exactly.
CommandLineAction commandLineAction(const QString& text);

// Writes "1234" to a uniquely named file in folder, reads it back and deletes it; warns
// when the text differs or the folder cannot be written. False when a warning was shown.
bool writeTest(UiServices& ui, const QString& folder);

// A lock file in lockFolder held for the life of this object, one per working folder: another
// copy of the program working in the same folder holds it while it runs (two copies in
// different folders share no work files and do not see each other).
class InstanceLock {
public:
    InstanceLock(const QString& lockFolder, const QString& workFolder);
    ~InstanceLock();
    bool anotherCopyRunning() const { return m_otherCopy; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_otherCopy = false;
};

} // namespace tavir
