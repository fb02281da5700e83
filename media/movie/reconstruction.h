#pragma once
// Turning parsed macroblocks into samples: the inverse transform, storing blocks,
// motion-compensated prediction and the packing of a finished frame for display.
#include <cstdint>

#include "media/movie/frame.h"

namespace movie {

// 64 prescaled coefficients (row * 8 + column) → 8 x 8 samples; with AVX2 where the
// processor has it.
void IdctAan(const int32_t* coefficients, int16_t* samples);
// The same without AVX2 on any processor (SSE2, or plain), which the tests compare too.
void IdctAanBaseline(const int32_t* coefficients, int16_t* samples);

// The six 8x8 blocks of one macroblock: 0..3 luminance, 4 Cb, 5 Cr.
using MacroBlockSamples = int16_t[6][64];

// Every routine below takes the macroblock's luminance origin (x, y).
// Blocks whose bit b is clear in `coded` are written as zero.
void StoreMacroBlock(CFrame& frame, int x, int y, const MacroBlockSamples& blocks, unsigned coded);
void CopyMacroBlock(CFrame& frame, int x, int y, const CFrame& reference);
void ClearMacroBlock(CFrame& frame, int x, int y);
// Whether a vector (half-pel units) keeps every read of the prediction inside the planes.
bool PredictionInside(const CFrame& reference, int x, int y, int vx, int vy);
// Which instructions a routine may use: the best the processor has (AVX2 where it has it),
// or the baseline (SSE2, or plain) on any processor, which the tests compare too.
enum class Isa { Best, Baseline };
// Writes the prediction plus the residual of the blocks whose bit b is set in `coded`, the
// prediction alone in the others; the caller has checked PredictionInside.
void PredictMacroBlock(CFrame& frame, int x, int y, const CFrame& reference, int vx, int vy,
                       const MacroBlockSamples& residual, unsigned coded, Isa isa = Isa::Best);
void PredictMacroBlockBidir(CFrame& frame, int x, int y, const CFrame& forward, int fx, int fy, const CFrame& backward,
                            int bx, int by, const MacroBlockSamples& residual, unsigned coded, Isa isa = Isa::Best);
// The same adding the prediction to what the frame holds.
void PredictMacroBlock(CFrame& frame, int x, int y, const CFrame& reference, int vx, int vy);
void PredictMacroBlockBidir(CFrame& frame, int x, int y, const CFrame& forward, int fx, int fy, const CFrame& backward,
                            int bx, int by);

// Packs the frame as bytes Y, Cb, Cr, 255 per pixel (chroma in the top-left quarter with
// two repeated columns and rows) into 32-bit pixels; clipped to width x height.
// False when the frame is too small to hold a picture (nothing written then).
bool FrameToBgra(const CFrame& frame, uint8_t* pixels, int pitch, int width, int height);

}  // namespace movie
