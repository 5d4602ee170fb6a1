#include "online/common/callback_slots.h"

namespace online {

TCallbackSlots& CallbackSlots() {
  static TCallbackSlots slots;
  return slots;
}

void ReportPercent(int32_t total, int32_t current) {
  if (auto f = CallbackSlots().Percent) f(total, current);
}

void ReportCount(int32_t value) {
  if (auto f = CallbackSlots().Count) f(value);
}

}  // namespace online
