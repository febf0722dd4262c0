#include "Frm_Splash.h"
#include "MainWindow.h"
#include "ModuleRegistration.h"
#include "ModuleWindows.h"
#include "QtUiServices.h"

#include <QApplication>
#include <QDir>

#include <clocale>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");   // Qt set the user's locale; C number calls keep "."
    QCoreApplication::setOrganizationName(QStringLiteral("Tavir"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavir"));

    // The program's argument text: the words after the program name, as one text.
    const QString commandLine = QCoreApplication::arguments().mid(1).join(u' ');

    tavir::registerModuleWindows(tavir::ModuleWindowFactory::instance());
    tavir::QtUiServices ui;
    tavir::MainWindow mainWindow(ui, tavir::ShellPaths::forApplication());
    ui.setParent(&mainWindow);
    ui.setChildWindowHost([&mainWindow](QWidget* w) { mainWindow.addChildWindow(w); });

    // The title window comes first; it runs the main window's start-up before it shows itself.
    auto* splash = new tavir::Frm_Splash(ui, &mainWindow);
    splash->Form_Load([&] { mainWindow.MDIForm_Load(commandLine); },
                      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("title.wav")));
    return app.exec();
}
