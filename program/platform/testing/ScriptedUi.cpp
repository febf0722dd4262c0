/*
 * Logs each question, then takes its reply from the front of one shared queue, so a test must
 * queue replies in the order the questions come.
 */
#include "ScriptedUi.h"

#include <gtest/gtest.h>

namespace tavir {

QVariant ScriptedUi::next(const QString& what)
{
    if (answers.empty()) {
        // Marks the test failed without stopping it; the caller then sees the same invalid value
        // as a scripted Cancel.
        ADD_FAILURE() << "unscripted question: " << what.toStdString();
        return {};
    }
    QVariant a = answers.front();
    answers.pop_front();
    return a;
}

MsgAnswer ScriptedUi::message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title)
{
    messages.push_back({text, buttons, icon, title});
    // Takes nothing from the queue: an answer queued for this box would go to the next question.
    if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
    const QVariant a = next(text);
    if (!a.isValid()) return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel;
    return static_cast<MsgAnswer>(a.toInt());
}

std::optional<QString> ScriptedUi::inputBox(const QString& prompt, const QString& title, const QString& def)
{
    prompts << (title.isEmpty() ? prompt : title);
    offered << def;
    const QVariant a = next(prompt);
    // Keeps Cancel apart from an empty text entered; the file dialogs below return an empty string
    // for both.
    if (!a.isValid()) return std::nullopt;
    return a.toString();
}

QString ScriptedUi::openFileName(const FileDialogRequest& r)
{
    prompts << r.title;
    const QVariant a = next(r.title);
    return a.isValid() ? a.toString() : QString();
}

QString ScriptedUi::saveFileName(const FileDialogRequest& r)
{
    prompts << r.title;
    const QVariant a = next(r.title);
    return a.isValid() ? a.toString() : QString();
}

QStringList ScriptedUi::texts() const
{
    QStringList out;
    for (const auto& m : messages) out << m.text;
    return out;
}

} // namespace tavir
