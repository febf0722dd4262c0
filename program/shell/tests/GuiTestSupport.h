#pragma once
// The QApplication the window tests share, and the shell's global state reset between tests.

#if __has_include("GuiTestApp.h")
#include "GuiTestApp.h"
#else
#include <QApplication>
namespace tavir {
inline void ensureGuiApp()
{
    static int argc = 1;
    static char name[] = "shell_windows_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
}
} // namespace tavir
#endif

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
