#pragma once
// The start page: a modal window listing the eighteen modules that can have several windows,
// with buttons for a parameter file, the quiz program, the help files, close and exit.

#include "CoreData.h"

#include <QDialog>
#include <functional>

class QListWidget;

namespace tavir {

class UiServices;

class Launcher : public QDialog {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> openParamFile;
        std::function<void()> exitProgram;
    };
    // Placed by the size of parent (the main window) when it is built.
    Launcher(UiServices& ui, Actions actions, QWidget* parent = nullptr);

    // The module of each list position.
    static Module moduleAt(int position);
    // Shows the page modal (without blocking the caller) where it stands.
    void showPage();
    void LaunchMod_Click(int position);
    QListWidget* list() const { return m_list; }

private:
    UiServices& m_ui;
    Actions m_actions;
    QListWidget* m_list = nullptr;
};

} // namespace tavir
