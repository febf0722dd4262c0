/*
 * Each test starts from the built-in record, with the host's hooks pointing at members of the
 * fixture, so a test can read what a dialog asked of its host from saves, fileOpenEnabled and ui.
 */
#pragma once
// What the dialog tests share: one QApplication, the English texts, a scripted host and a
// fresh core data for each test.

#include "CoreData.h"
#include "GuiTestApp.h"
#include "LangTexts.h"
#include "ScriptedUi.h"
#include "ShellHost.h"
#include "TextFile.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace tavir {

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApp();
        QString content;
        ASSERT_TRUE(readTextFile(TAVIR_DATA_DIR "/English.lng", TextFileKind::LanguageFile, content));
        LangTexts::instance().clear();
        LangTexts::instance().loadLines(splitLines(content));
        core() = CoreData::builtInDefault();
        core().ParamFileName = QStringLiteral("default.tvr");
        core().resetChosenLists();
        main = std::make_unique<QWidget>();
        ShellHost& host = shellHost();
        host.ui = &ui;
        host.mainWindow = main.get();
        // Left empty by default; a test that wants windows inside an MDI area sets its own
        // function.
        host.addChildWindow = {};
        host.saveParamFile = [this] { ++saves; };
        host.setFileOpenEnabled = [this](bool on) { fileOpenEnabled = on; };
    }
    void TearDown() override
    {
        // Windows are closed and their deletes run while the host hooks are still set, because
        // closing the editor calls setFileOpenEnabled. Only then may the host be cleared and main
        // destroyed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main.get()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shellHost() = ShellHost{};
        main.reset();
    }

    ScriptedUi ui;
    std::unique_ptr<QWidget> main;
    int saves = 0;
    bool fileOpenEnabled = true;
};

} // namespace tavir
