#pragma once
// The caption setters the shell's own windows use.

#if __has_include("Captions.h")
#include "Captions.h"
#else
#include "CaptionStore.h"

#include <QString>
#include <span>

class QWidget;

namespace tavir {
void SetCaptionsTavir(QWidget* window);
void SetCaptionsLangFrm(QWidget* window);
void SetCaptionsLauncher(QWidget* window);
std::span<const CaptionStore> captionTable(const QString& windowClass);
} // namespace tavir
#endif
