// The library keeps one slot per callback type. An export that takes a
// callback stores it before it starts; whoever reports progress later calls
// what the slot holds then, so a caller's pointer outlives its export.
#pragma once

#include <cstdint>

#include "online/online.h"

namespace online {

struct TCallbackSlots {
  TProgressProc Progress = nullptr;
  TTransferProc Transfer = nullptr;
  TPercentProc Percent = nullptr;
  TCountProc Count = nullptr;
};

TCallbackSlots& CallbackSlots();

// Calls the slot when it holds a function.
void ReportProgress(int32_t current, int32_t total);
void ReportTransfer(int32_t total, int32_t current, int32_t status);
void ReportPercent(int32_t total, int32_t current);
void ReportCount(int32_t value);

}  // namespace online
