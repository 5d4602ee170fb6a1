// The department and PLU tables as the block transport carries them: the
// library sends departments in a layout of its own (name 16, tax index,
// two amounts) and reads them in another (name 18, tax index, two amounts),
// while PLU records are the very records of the framed commands. Both land
// in the one model, so a table sent one way reads back the other.
#pragma once

#include <array>
#include <cstdint>

#include "sim/register_model.h"

namespace orvx::sim {

using TBlockData = std::array<uint8_t, 256>;

// Block `number` of the department (command 12) or PLU (13) table, checked
// whole before anything is stored; false (refused) when a record is not one
// the register keeps or the block lies beyond its table. A record of 32 zero
// bytes is the sender's filler and leaves an empty slot.
bool WriteDepartmentBlock(TRegisterState& s, uint16_t number, const TBlockData& data);
bool WritePluBlock(TRegisterState& s, uint16_t number, const TBlockData& data);
// The eight departments in the layout the library reads (query 10).
TBlockData ReadDepartmentBlock(const TRegisterState& s);

}  // namespace orvx::sim
