/*
 * Declares the formatting side of a run: two functions write report blocks to a stream the caller
 * has opened, and the others return text, so creating and replacing files stays with the caller.
 */
#pragma once

#include "PedflowIndex.h"

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

namespace pedflow {

struct PedflowSettings;
class Simulation;

std::string seedLine(std::int32_t seed1, std::int32_t seed2);
void write_parameters(std::ostream& out, const PedflowSettings& s);
void write_results(std::ostream& out, const PedflowSettings& s, const Simulation& sim,
                   const std::array<float, 3>& b_wts, const BlupWeights& blup);

// Texts of "peddraw.txt", "pedcheck.txt" and "grdraw.txt" for the last replicate.
struct DrawingFiles {
    std::string peddraw, pedcheck, grdraw;
};
DrawingFiles write_drawing_files(const PedflowSettings& s, const Simulation& sim);

} // namespace pedflow
