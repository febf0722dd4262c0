#pragma once
// Parameter files (*.tvr): the production-system part of the core data as 43 lines of text.

#include "CoreData.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace tavir {

class UiServices;

struct ParamReadError {
    int line = 0;
    QString problem;
};

// Reads the text of a whole parameter file into a fresh record (production-system fields
// only, correlation tables made symmetric). nullopt, with the line and the reason, when the
// text ends early or an item is not a number; the reason names the field due (a skipped line by
// what it holds): "PhenSD(1): unexpected end of file".
std::optional<CoreData> parseParamText(const QString& content, ParamReadError& error);
// The 43 lines of a parameter file for data.
QStringList paramFileLines(const CoreData& data);

// The flows of reading, writing, opening and saving parameter files for the running program:
// messages and the file dialog go through ui, the main window's caption and the core-data
// listing through the two callbacks.
class ParamFiles {
public:
    ParamFiles(UiServices& ui, CoreData& data);
    std::function<void(const QString&)> setMainCaption;   // may be empty
    std::function<void()> listCoreData;                   // ListCoreData; may be empty

    // ReadParamFile: reads ParamFileName into the core data; on failure the core data is
    // unchanged, the user is told (file and line) and offered the file dialog.
    bool ReadParamFile();
    // WriteParamFile: writes the core data to ParamFileName through an atomic save; on
    // failure the old file and ParamFileName stay and the user is told why.
    bool WriteParamFile();
    // OpenParamFile: the file dialog, then a read of the chosen file and a fresh listing.
    void OpenParamFile();
    // File > Save after the title window is gone: the save dialog (which asks before it
    // replaces a file), the question before a "default.tvr" is replaced, then the write.
    void SaveParamFileAs();

private:
    bool writeTo(const QString& path);
    UiServices& m_ui;
    CoreData& m_data;
};

} // namespace tavir
