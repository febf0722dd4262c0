#pragma once
// What the shell's windows and dialogs need of the main window, set by the main window
// when it starts (tests set it to a bare widget and a ScriptedUi).

#include <QPointer>
#include <QWidget>
#include <functional>

namespace tavir {

class UiServices;

struct ShellHost {
    UiServices* ui = nullptr;
    QPointer<QWidget> mainWindow;
    // Shows a modeless window as a child of the main window (its MDI area).
    std::function<void(QWidget*)> addChildWindow;
    // The main window's File > Save (mnuFileSave_Click), for the core-data editor's Save.
    std::function<void()> saveParamFile;
    // Enables or disables File > Open (disabled while the core-data editor exists).
    std::function<void(bool)> setFileOpenEnabled;
    // Answers the modal breed-and-trait dialog instead of showing it (tests and programs
    // without a user); empty: the dialog is shown.
    std::function<bool()> answerBreedTraitDialog;
};

ShellHost& shellHost();

// The shell's modeless windows and modal dialogs.
void ListCoreData();           // creates the core-data listing when needed, shows and refreshes it
void ShowDataView();           // the core-data listing: created and filled, or the open one to the front
void ShowDataViewRefreshed();  // the listing refreshed, then to the front and restored
void ShowEditCore();           // the one core-data editor
void ShowEditCoreNormal();     // the editor, shown neither minimised nor maximised
bool ShowBreedTraitDialog();   // modal; true after OK (see CoreData's exchange fields)
bool ShowCalcSelIndex();       // modal selection-index dialog; true after OK

} // namespace tavir
