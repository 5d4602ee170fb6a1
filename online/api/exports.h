// What each export does, on a Controller passed in: its precondition, its
// arguments moved into the Controller or a component, one operation, and for
// the transfers the hand-over of the serial line from the Controller's port
// to another transport and back. online.cpp binds these to the library's
// Controller behind the C boundary; tests run them on a Controller of their
// own. Text arguments may be null (read as empty) unless said otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "online/kv9/kv9_control.h"
#include "online/online.h"

namespace online::api {

// Configuration and the Controller's port.
void Config(TKV9Control& c, int32_t timeout, int32_t retries, int32_t baud_rate, const char* comm_name);
void Open(TKV9Control& c);
void Close(TKV9Control& c);
bool Active(const TKV9Control& c);
void Setlogfilename(TKV9Control& c, const char* file_name);
// 1, -1 or -2 (see TKV9Control::Execute); a null `data` reads as no data.
// `out`, when not null, receives the answer (at most kv9_frame::kMaxAnswer
// bytes), and for the journal block a C0 behind it.
int32_t Execute(TKV9Control& c, int32_t id, int32_t data_len, const uint8_t* data, uint8_t* out);

// Transfers that need the Controller's port open: false (-1 for the state)
// at once when it is not. A range text shorter than its field fails without
// anything sent.
bool UploadFmAllData(TKV9Control& c, const char* file_name, TProgressProc progress);
bool UploadFmDataByDate(TKV9Control& c, const char* file_name, const char* from, const char* to,
                        TProgressProc progress);
bool UploadFmDataByZCount(TKV9Control& c, const char* file_name, const char* from, const char* to,
                          TProgressProc progress);
bool ReadRcptbyNO(TKV9Control& c, const char* from, const char* to, const char* file_name,
                  TProgressProc progress);
bool ReadRcptbyZDate(TKV9Control& c, const char* from, const char* to, const char* file_name,
                     TProgressProc progress);
bool ReadRcptbyNOEx(TKV9Control& c, const char* from, const char* to, const char* file_name,
                    TProgressProc progress, int32_t number);
bool ReadRcptbyZDateEx(TKV9Control& c, const char* from, const char* to, const char* file_name,
                       TProgressProc progress, int32_t number);
bool ReadRcptbyAllDate(TKV9Control& c, const char* file_name, TProgressProc progress);
int32_t GetECRState(TKV9Control& c);
bool Testcommunication(TKV9Control& c);

// Transfers that run whether or not the port was open, and leave it open
// when it can be opened. 0 success, -1 failure.
int32_t UploadDepartment(TKV9Control& c, const char* file_name);
int32_t DownLoadDepartment(TKV9Control& c, const char* file_name);
int32_t DownLoadPLU(TKV9Control& c, const char* file_name, TTransferProc progress);
// 0 when every block of the image was sent, else 1.
int32_t DownLoadProgram(TKV9Control& c, const char* file_name, TTransferProc progress);

// File conversions: no port involved, nothing of the Controller changed
// but the callback slots.
bool ECCConvert(TKV9Control& c, TPercentProc percent, TCountProc notice, const char* source,
                const char* target);
bool TransTaxOfFMHexToTxt(TKV9Control& c, const char* source, const char* target);
bool TransTaxOfFMHexToTxtEx(TKV9Control& c, TPercentProc percent, TCountProc notice, const char* source,
                            const char* target);
bool CheckSignature(TKV9Control& c, const char* source, const char* target);
bool CheckSignatureFirst(TKV9Control& c, const char* source, const char* target);
bool ConverFmData(TKV9Control& c, const char* source, const char* target);
bool ExtractFmDataToText(TKV9Control& c, const char* source, const char* target);

// The receipt selector: kind, From and To left-padded with "0" to 8
// characters (longer texts stay whole), then Number when given.
std::string ReceiptSelector(char kind, const char* from, const char* to, const int32_t* number = nullptr);

}  // namespace online::api
