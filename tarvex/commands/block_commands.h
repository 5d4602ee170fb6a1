// PLU and department tables travel as blocks of 32-byte binary records; the
// editors hand over fixed-width text records. A mode character first: '1'
// writes the block, '0' reads it and replaces the caller's text with the
// register's records in the same layout.
//
// Both return 0, the register's error number, -1 exception, -2 text refused
// before sending, -3 a read answer too short to hold the block, -4 port
// closed, or the link's -5..-10. The caller's text changes only on 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tarvex/data/record_codecs.h"

namespace orvx {

inline constexpr size_t kRecordsPerBlock = 8;
// Mode, then the 8 department records.
inline constexpr size_t kDepartmentBlockText = 1 + kRecordsPerBlock * kDepartmentTextSize;  // 321
// Mode, block number, then the 8 PLU records.
inline constexpr size_t kPluBlockNumberWidth = 4;
inline constexpr size_t kPluBlockText = 1 + kPluBlockNumberWidth + kRecordsPerBlock * kPluTextSize;  // 413

// Command 49. Text of 321 characters: mode, then 8 department records of
// 40. A read writes 320 characters and a NUL (no mode character).
// When a record holds a value the register could not give back as it is
// (a '?' outside its name, see record_codecs.h), the result is -2 and
// `refused_record`, when given, is its index 0..7; otherwise it is -1.
int32_t TransferDepartments(char* text, int32_t* refused_record = nullptr);

// Command 59. Text of 413 characters: mode, block number 0000..9999 (block n
// holds PLUs 8n+1..8n+8), then 8 PLU records of 51. A read writes 413
// characters: the answer's mode, its block number, the 8 records.
// `refused_record` as for the departments.
int32_t TransferPluBlock(char* text, int32_t* refused_record = nullptr);

}  // namespace orvx
