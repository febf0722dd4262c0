#pragma once
// A results save that fails (a file that cannot be replaced, FileFaults): the user is told
// the file and the reason, the file keeps every byte and the window its run.

#include "FileFaults.h"
#include "ScriptedUi.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace tavir {

template <class Window>
void expectFailedResultsSaveChangesNothing(Window& w, ScriptedUi& ui, const QString& folder)
{
    const QByteArray old("results kept\r\n 1  2  3 \r\n");
    const QString path = existingFileThatCannotBeReplaced(folder, old);
    ASSERT_FALSE(path.isEmpty());
    const auto animals = w.core().animals;
    const int year = w.core().CurrentYear;
    const auto runMode = w.runButtonMode();
    const auto nextMode = w.nextMode();
    const size_t shown = ui.messages.size();
    ui.answerText(path);
    w.saveResults();
    ASSERT_EQ(ui.messages.size(), shown + 1) << "a failed save is not told";
    const QString text = ui.messages.back().text;
    EXPECT_TRUE(text.contains(path)) << text.toStdString();
    EXPECT_FALSE(text.section(path, 1).remove(QLatin1Char(':')).trimmed().isEmpty()) << "no reason: " << text.toStdString();
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_TRUE(w.core().animals == animals);
    EXPECT_EQ(w.core().CurrentYear, year);
    EXPECT_EQ(w.runButtonMode(), runMode);
    EXPECT_EQ(w.nextMode(), nextMode);
    EXPECT_TRUE(w.core().hasRun());
}

} // namespace tavir
