#pragma once
// The QApplication the window tests share, and the shell's global state reset between tests.

#include "GuiTestApp.h"

#include <QDir>
#include <QString>

namespace tavir {

// Changes the current folder for the life of the object.
class ChangeDir {
public:
    explicit ChangeDir(const QString& to) : m_old(QDir::currentPath()) { QDir::setCurrent(to); }
    ~ChangeDir() { QDir::setCurrent(m_old); }
private:
    QString m_old;
};

} // namespace tavir
