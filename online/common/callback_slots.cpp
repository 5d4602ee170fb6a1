/*
 * Holds the one shared set of callback slots, and reporters that read a slot at call time and do
 * nothing while it is null.
 */
#include "online/common/callback_slots.h"

namespace online {

TCallbackSlots& CallbackSlots() {
  // Created on first use and shared by every export and reporter.
  static TCallbackSlots slots;
  return slots;
}

void ReportProgress(int32_t current, int32_t total) {
  if (auto f = CallbackSlots().Progress) f(current, total);
}

void ReportTransfer(int32_t total, int32_t current, int32_t status) {
  if (auto f = CallbackSlots().Transfer) f(total, current, status);
}

void ReportPercent(int32_t total, int32_t current) {
  if (auto f = CallbackSlots().Percent) f(total, current);
}

void ReportCount(int32_t value) {
  if (auto f = CallbackSlots().Count) f(value);
}

}  // namespace online
