#pragma once
// The Help menu's exercise, quiz, technical-notes and About items. Each takes the class name
// of the active child window (nullopt when none is active); the documents, help files and
// quiz program are outside the program and are reached through UiServices.

#include <QString>
#include <optional>

namespace tavir {

class UiServices;

inline const QString& mainHelpFile() { static const QString f = QStringLiteral("Tavir.hlp"); return f; }
inline const QString& techHelpFile() { static const QString f = QStringLiteral("technotes.hlp"); return f; }

// The first 8 characters of a class name, blanks removed at both ends ("CrossTab").
QString documentStem(const QString& className);

void mnuHelpTopicExercise(UiServices& ui, const std::optional<QString>& activeClass);
void mnuHelpTopicQuiz(UiServices& ui, const std::optional<QString>& activeClass);
void TechNotesTopic(UiServices& ui, const std::optional<QString>& activeClass);
void showAboutBox(UiServices& ui);

} // namespace tavir
