#pragma once
// The processor tests that choose the SIMD variants of the pixel operations.
namespace graph {

bool IsMMXSupported();
bool IsSSESupported();
bool IsSSE2Supported();

}  // namespace graph
