// The register's fiscal memory as its block transport hands it out: 1028
// blocks of 256 bytes, built from the model - a daily report for every Z
// report in the journal, the tax rates, and once fiscalized the
// identification - with every unused place erased (0xFF).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "sim/register_model.h"

namespace orvx::sim {

inline constexpr size_t kFiscalMemoryBlocks = 1028;
inline constexpr size_t kFiscalMemoryBlockSize = 256;

// The whole memory, kFiscalMemoryBlocks * kFiscalMemoryBlockSize bytes.
std::string FiscalMemoryImage(const TRegisterState& s);

}  // namespace orvx::sim
