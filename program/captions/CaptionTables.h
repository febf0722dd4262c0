/*
 * Lets a lookup by window name reach store arrays that are private to other source files. An
 * accessor hands out a span, which is a pointer and a length and not a copy, so the array behind
 * it has to have static storage. Nothing is applied to a window here: the stores take effect when
 * a setter or another caller passes them to applyCaptions.
 */
#pragma once
// The per-window tables, each defined beside its setter; Captions.cpp looks them up by name.

#include "CaptionStore.h"

#include <span>

namespace tavir {

std::span<const CaptionStore> captionTableAges();
std::span<const CaptionStore> captionTableBreedTrait();
std::span<const CaptionStore> captionTableCalcSelIndex();
std::span<const CaptionStore> captionTableConnect();
std::span<const CaptionStore> captionTableContributions();
std::span<const CaptionStore> captionTableCross();
std::span<const CaptionStore> captionTableCrossTable();
std::span<const CaptionStore> captionTableDataView();
std::span<const CaptionStore> captionTableDesire();
std::span<const CaptionStore> captionTableDiversity();
std::span<const CaptionStore> captionTableEditCore();
std::span<const CaptionStore> captionTableEllipse();
std::span<const CaptionStore> captionTableTavir();
std::span<const CaptionStore> captionTableIndex22();
std::span<const CaptionStore> captionTableLangFrm();
std::span<const CaptionStore> captionTableLauncher();
std::span<const CaptionStore> captionTableLoci();
std::span<const CaptionStore> captionTableLoops();
// The lower-case m follows the window name "mate", which the lookup in Captions.cpp matches with
// its case.
std::span<const CaptionStore> captionTablemate();
std::span<const CaptionStore> captionTableNucleus();
std::span<const CaptionStore> captionTablePopQTL();
std::span<const CaptionStore> captionTablePopsim();
std::span<const CaptionStore> captionTablePopsimMT();
std::span<const CaptionStore> captionTableRelatives();
std::span<const CaptionStore> captionTableSel();
std::span<const CaptionStore> captionTableSireBr();

} // namespace tavir
