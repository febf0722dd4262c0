#pragma once
// UiServices for tests: every question is answered from a script, every text shown is
// recorded, and nothing blocks. An unscripted question fails the test and answers Cancel.

#include "UiServices.h"

#include <QVariant>
#include <deque>

namespace tavir {

class ScriptedUi final : public UiServices {
public:
    struct Shown { QString text; MsgButtons buttons; MsgIcon icon; QString title; };

    std::deque<QVariant> answers;   // in order; MsgAnswer as int, QString for inputs and files,
                                    // an invalid QVariant for Cancel
    std::vector<Shown> messages;    // every message box
    QStringList prompts;            // input boxes and file dialogs, by title or prompt
    QStringList offered;            // the default answer of each input box
    QStringList opened;             // documents, edited files and started programs
    std::vector<std::pair<QString, long>> helpShown;
    int beeps = 0;
    int busyDepth = 0;
    int yields = 0;
    bool documentsExist = true;     // what openDocument / editTextFile / startProgram return
    HelpOutcome helpOutcome = HelpOutcome::Shown;   // what showHelp returns

    MsgAnswer message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& def) override;
    QString openFileName(const FileDialogRequest& r) override;
    QString saveFileName(const FileDialogRequest& r) override;
    bool openDocument(const QString& path) override { opened << path; return documentsExist; }
    bool editTextFile(const QString& path) override { opened << path; return documentsExist; }
    bool startProgram(const QString& program, const QStringList& args) override {
        opened << (QStringList{program} + args).join(u' ');
        return documentsExist;
    }
    HelpOutcome showHelp(const QString& file, long context, bool = true) override {
        helpShown.emplace_back(file, context);
        return helpOutcome;
    }
    void beep() override { ++beeps; }
    void setBusy(bool busy) override { busyDepth += busy ? 1 : -1; }
    void yieldPoint() override { ++yields; }

    // Texts of all message boxes shown so far.
    QStringList texts() const;
    // Queue helpers.
    void answer(MsgAnswer a) { answers.emplace_back(static_cast<int>(a)); }
    void answerText(const QString& s) { answers.emplace_back(s); }
    void answerCancel() { answers.emplace_back(); }

private:
    QVariant next(const QString& what);
};

} // namespace tavir
