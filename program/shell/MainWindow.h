#pragma once
// The main window: the multiple-document parent of every module window, its menus, and the
// program's start-up sequence (MDIForm_Load).

#include "LangModule.h"
#include "ParamFile.h"
#include "StartUp.h"
#include "WindowState.h"

#include <QMainWindow>
#include <QPointer>
#include <optional>

class QAbstractButton;
class QKeySequence;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;

namespace tavir {

class LangFrm;
class Launcher;
class UiServices;

// Where the shell finds and keeps its files.
struct ShellPaths {
    QString programDir;   // shipped language files and the title sound
    QString configDir;    // the user's language setting
    QString lockDir;      // the lock files that tell another copy runs in the same working folder
    QString workDir;      // the current folder: StartDir, "default.tvr", the write test

    // The running program's folders (application, configuration, runtime, current).
    static ShellPaths forApplication();
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(UiServices& ui, ShellPaths paths, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence; commandLine is the program's argument text.
    void MDIForm_Load(const QString& commandLine);

    QMdiArea* mdiArea() const { return m_mdi; }
    // Shows window as a child window inside the main window.
    void addChildWindow(QWidget* window);
    // The child window the Help items act on; null when there is none.
    QWidget* activeChild() const;
    // Class name of the active child window; nullopt when none is active.
    std::optional<QString> activeClassName() const;

    LangModule& lang() { return m_lang; }
    ParamFiles& paramFiles() { return m_files; }
    LangFrm* langDialog() const;
    Launcher* launcher() const;
    const QString& helpFile() const { return m_helpFile; }

    // Menu handlers (public: the core-data editor's Save runs mnuFileSave_Click).
    void mnuFileOpen_Click();
    void mnuFileSave_Click();
    void mnuViewLaunch_Click();
    void Mnu_SetLang_Click();
    void Mnu_LangOpt_Click();
    // Mnu_English_Click and Mnu_Spanish_Click: the language whose index name, in lower
    // case, equals sought (the last such entry).
    void chooseLanguageNamed(const QString& sought);
    // Help > Current Topic > How to use: the active window's help context.
    void contextHelp();
    // F1: the help context of the window or dialog that holds target.
    void contextHelpFor(QWidget* target);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void fillWindowMenu();
    // The child windows that Cascade and Tile arrange (shown, not minimised), oldest first.
    QList<QMdiSubWindow*> arrangedChildren() const;
    // Window > Cascade: each window at its default size (shrunk to fit the area, never below
    // its usable size), stepped so every title bar shows; a new column where the steps reach
    // the area's edge.
    void cascadeChildren();
    // Window > Tile horizontally / vertically: the windows in full-width rows or full-height
    // columns over the area, or a grid of them, never below their usable sizes; where the
    // area cannot hold them, it scrolls.
    void tileChildren(Qt::Orientation orientation);
    // A maximised child's menus take the main bar's place (its own bar hidden); otherwise
    // the main bar shows the main window's menus.
    void updateMergedMenus();
    // The own menu bar of the active child window when it shows one (not maximised).
    QMenuBar* activeChildMenuBar() const;
    // The active child's shown and enabled buttons with that access key.
    QList<QAbstractButton*> activeChildButtons(const QKeySequence& key) const;
    void InitLanguage();
    void afterLanguageChange();
    QAction* item(QMenu* menu, const char* name, const QString& text);

    UiServices& m_ui;
    ShellPaths m_paths;
    LangModule m_lang;
    ParamFiles m_files;
    InstanceLock m_instance;
    QString m_helpFile;
    QMdiArea* m_mdi = nullptr;
    QMenu* m_winMenu = nullptr;
    QAction* m_fileOpen = nullptr;
    QList<QAction*> m_windowItems;
    QList<QAction*> m_mainMenus;        // the main bar's own menus, in order
    QPointer<QWidget> m_mergedBar;      // the maximised child's menu bar shown in the main bar
    QPointer<LangFrm> m_langFrm;
    QPointer<Launcher> m_launcher;
};

// Closes a child window, or its frame inside the main window.
void closeChildWindow(QWidget* window);

} // namespace tavir
