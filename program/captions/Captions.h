#pragma once
// The caption setter of every window. Each puts the current language's texts (from the
// process-wide LangTexts) on the window it is given, store by store in key order; the
// caller passes the window being loaded, which is its module's newest window. A later
// change of language re-captions nothing by itself: only the main window is captioned
// again, by whoever loads the new language.

#include "CaptionStore.h"

#include <QString>
#include <QStringList>
#include <span>

class QWidget;

namespace tavir {

void SetCaptionsAges(QWidget* window);
void SetCaptionsBreedTrait(QWidget* window);
void SetCaptionsCalcSelIndex(QWidget* window);
void SetCaptionsConnect(QWidget* window);
void SetCaptionsContributions(QWidget* window);
void SetCaptionsCross(QWidget* window);
void SetCaptionsCrossTable(QWidget* window);
void SetCaptionsDataView(QWidget* window);
void SetCaptionsDesire(QWidget* window);
void SetCaptionsDiversity(QWidget* window);
void SetCaptionsEditCore(QWidget* window);
void SetCaptionsEllipse(QWidget* window);
void SetCaptionsIndex22(QWidget* window);
void SetCaptionsLangFrm(QWidget* window);
void SetCaptionsLauncher(QWidget* window);
void SetCaptionsLoci(QWidget* window);
void SetCaptionsLoops(QWidget* window);
void SetCaptionsmate(QWidget* window);
void SetCaptionsNucleus(QWidget* window);
void SetCaptionsPopQTL(QWidget* window);
void SetCaptionsPopsim(QWidget* window);
void SetCaptionsPopsimMT(QWidget* window);
void SetCaptionsRelatives(QWidget* window);
void SetCaptionsSel(QWidget* window);
void SetCaptionsSireBr(QWidget* window);
void SetCaptionsTavir(QWidget* window);

// The stores of one window class, named as its setter is ("Popsim", "mate", "Tavir"), in
// store order; empty for a name that has no table (the match is exact and case-sensitive).
std::span<const CaptionStore> captionTable(const QString& windowClass);

// Every window class that has a caption table, in the order of their key families.
const QStringList& captionWindowClasses();

} // namespace tavir
