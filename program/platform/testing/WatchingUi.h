#pragma once
// UiServices for tests that look at a window while a message box stands over it.

#include "ScriptedUi.h"

#include <functional>

namespace tavir {

// Answers from a ScriptedUi and calls back at every message box, before it is answered.
class WatchingUi final : public UiServices {
public:
    WatchingUi(ScriptedUi& to, std::function<void()> atMessage) : m_to(to), m_atMessage(std::move(atMessage)) {}
    MsgAnswer message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override
    {
        m_atMessage();
        return m_to.message(text, buttons, icon, title);
    }
    std::optional<QString> inputBox(const QString& p, const QString& t, const QString& d) override
    {
        return m_to.inputBox(p, t, d);
    }
    QString openFileName(const FileDialogRequest& r) override { return m_to.openFileName(r); }
    QString saveFileName(const FileDialogRequest& r) override { return m_to.saveFileName(r); }
    bool openDocument(const QString& path) override { return m_to.openDocument(path); }
    bool editTextFile(const QString& path) override { return m_to.editTextFile(path); }
    bool startProgram(const QString& p, const QStringList& a) override { return m_to.startProgram(p, a); }
    HelpOutcome showHelp(const QString& file, long context, bool tellNotShown = true) override
    {
        return m_to.showHelp(file, context, tellNotShown);
    }
    void beep() override { m_to.beep(); }
    void setBusy(bool busy) override { m_to.setBusy(busy); }
    void yieldPoint() override { m_to.yieldPoint(); }

private:
    ScriptedUi& m_to;
    std::function<void()> m_atMessage;
};

} // namespace tavir
