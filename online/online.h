/* Flat interface of the register library `online`: plain integers,
   zero-terminated 8-bit texts (host code page), byte pointers and plain
   function pointers, callable from any language that can load a C library.
   Call it from the thread that loaded it, one export at a time; exports
   that wait let that thread's events (and on Windows its window messages)
   run meanwhile. The caller owns every buffer; only __Items hands out a
   text of the library's, and only __Execute writes into a caller's buffer. */
#ifndef ORVX_ONLINE_H
#define ORVX_ONLINE_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define ONLINE_CALL __stdcall
#else
#define ONLINE_CALL
#endif

/* Windows builds export through the library's .def file, under the plain
   names; marking the functions too would add their decorated names. */
#if defined(ONLINE_BUILDING) && !defined(_WIN32)
#define ONLINE_API __attribute__((visibility("default")))
#else
#define ONLINE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One-byte result: 0 false, 1 true. */
typedef unsigned char TOnlineBool;

/* Callbacks. A null pointer means nothing is called. */
typedef void(ONLINE_CALL* TProgressProc)(int32_t Current, int32_t Total);
typedef void(ONLINE_CALL* TTransferProc)(int32_t Total, int32_t Current, int32_t Status);
typedef void(ONLINE_CALL* TPercentProc)(int32_t Total, int32_t Current);
typedef void(ONLINE_CALL* TCountProc)(int32_t Value);

/* Configuration and the library's own port. Texts are 8-bit host code page;
   a null text reads as empty. Port names are "COMn" or a device path. */

/* Stores the answer wait per send (ms), the resends after the first send,
   the speed in bit/s and the port name; nothing is checked or opened. */
ONLINE_API void ONLINE_CALL __Config(int32_t Timeout, int32_t Retries, int32_t BaudRate,
                                     const char* CommName);
/* Opens the library's port; __Active tells whether it did. */
ONLINE_API void ONLINE_CALL __Open(void);
/* Closes every port of the library, then waits 500 ms. */
ONLINE_API void ONLINE_CALL __Close(void);
/* 1 while the library's port is open. */
ONLINE_API TOnlineBool ONLINE_CALL __Active(void);
/* Command log file, appended to; an empty or blank name turns it off.
   Passwords never reach it. */
ONLINE_API void ONLINE_CALL __Setlogfilename(const char* FileName);

/* Catalogue command Id with DataLen bytes of Data (at most 1024; Data may be
   null when DataLen is 0). 1 answered; -1 no complete answer after all sends;
   -2 port not open, unknown Id, too much data or a failure. After an answer,
   writes it to Out when Out is not null: at most 1024 bytes, and for Id 97 a
   byte C0 behind it (at most 1025). The length is not returned. */
ONLINE_API int32_t ONLINE_CALL __Execute(int32_t Id, int32_t DataLen, const uint8_t* Data, uint8_t* Out);

/* Catalogue: number of rows (96). */
ONLINE_API int32_t ONLINE_CALL __Count(void);
/* Row Index (0..95) as "Id<TAB>Info<TAB>Code<TAB>Name"; null for any other
   Index. The text is owned by the library and stays valid until it unloads. */
ONLINE_API const char* ONLINE_CALL __Items(int32_t Index);

/* Transfers. Each closes the library's port, lets another transport use the
   line and opens the port again before it returns. Those marked "needs the
   port" return failure at once when __Active is 0. Progress reports through
   the callback last given for its type. */

/* Needs the port. The whole fiscal-memory dump (263,680 bytes) into
   FileName, replaced only when all of it came; Progress(block, 1028). */
ONLINE_API TOnlineBool ONLINE_CALL __UploadFmAllData(const char* FileName, TProgressProc Progress);
/* Needs the port. The fiscal-memory records of the dates FromDate..ToDate (6
   characters each, as the register expects them) into FileName. 0 without
   sending when a date is shorter. */
ONLINE_API TOnlineBool ONLINE_CALL __UploadFmDataByDate(const char* FileName, const char* FromDate,
                                                        const char* ToDate, TProgressProc Progress);
/* Needs the port. The same for the Z reports FromZ..ToZ (4 digits each). */
ONLINE_API TOnlineBool ONLINE_CALL __UploadFmDataByZCount(const char* FileName, const char* FromZ,
                                                          const char* ToZ, TProgressProc Progress);
/* Need the port. Receipts from the electronic journal into FileName (replaced):
   by Z period and receipt number (zzzzrrrr), by date (yyyymmdd), the same
   with at most Number documents, or all. From and To are left-padded with
   "0" to 8 characters. */
ONLINE_API TOnlineBool ONLINE_CALL __ReadRcptbyNO(const char* From, const char* To, const char* FileName,
                                                  TProgressProc Progress);
ONLINE_API TOnlineBool ONLINE_CALL __ReadRcptbyZDate(const char* From, const char* To, const char* FileName,
                                                     TProgressProc Progress);
ONLINE_API TOnlineBool ONLINE_CALL __ReadRcptbyNOEx(const char* From, const char* To, const char* FileName,
                                                    TProgressProc Progress, int32_t Number);
ONLINE_API TOnlineBool ONLINE_CALL __ReadRcptbyZDateEx(const char* From, const char* To, const char* FileName,
                                                       TProgressProc Progress, int32_t Number);
ONLINE_API TOnlineBool ONLINE_CALL __ReadRcptbyAllDate(const char* FileName, TProgressProc Progress);
/* The departments into FileName as tab-separated lines. 0 or -1. */
ONLINE_API int32_t ONLINE_CALL __UploadDepartment(const char* FileName);
/* A department file to the register. -1 at once, port untouched, when
   FileName does not exist; 0 when every block was sent. */
ONLINE_API int32_t ONLINE_CALL __DownLoadDepartment(const char* FileName);
/* A PLU file to the register; Progress(blocks, block, 1) after each block.
   0 when every block was sent, else -1. */
ONLINE_API int32_t ONLINE_CALL __DownLoadPLU(const char* FileName, TTransferProc Progress);
/* Needs the port (else -1). Bit 0: status flag 7; bit 1: fiscal mode. 0 when
   the register cannot be reached. */
ONLINE_API int32_t ONLINE_CALL __GetECRState(void);
/* Needs the port. 1 when the register accepts a loader connection. */
ONLINE_API TOnlineBool ONLINE_CALL __Testcommunication(void);
/* Firmware image FileName into the register, Progress(pages, page, status:
   2 running, 1 done, 0 failed). 0 when every page was sent, else 1. An image
   that is not a 4096-byte header and at least one 256-byte page is refused
   (1) before anything is sent. */
ONLINE_API int32_t ONLINE_CALL __DownLoadProgram(const char* FileName, TTransferProc Progress);

/* File conversions; no register involved. */

/* Raw journal dump Source -> plain journal Target with single-bit page errors
   corrected. Uncorrectable pages are reported through Notice. 1 on success;
   0 when Source cannot be read or is truncated, or Target cannot be written. */
ONLINE_API TOnlineBool ONLINE_CALL __ECCConvert(TPercentProc Percent, TCountProc Notice, const char* Source,
                                                const char* Target);
/* Header-signed journal Source -> text Target. 0 when Source is null, on a
   short read, a signature mismatch or a file error. */
ONLINE_API TOnlineBool ONLINE_CALL __TransTaxOfFMHexToTxt(const char* Source, const char* Target);
/* Block-signed dump (checked, then as __CheckSignature) or header-signed
   journal Source -> text Target. 0 when Source is null or empty, or any step fails. */
ONLINE_API TOnlineBool ONLINE_CALL __TransTaxOfFMHexToTxtEx(TPercentProc Percent, TCountProc Notice,
                                                            const char* Source, const char* Target);
/* Plain or raw signed journal Source -> text Target. 0 when Source is null or
   any record fails its check. */
ONLINE_API TOnlineBool ONLINE_CALL __CheckSignature(const char* Source, const char* Target);
/* Block-signed dump Source -> its checked blocks in Target (a header-signed
   journal goes to text instead). 0 on a bad block or a file error. */
ONLINE_API TOnlineBool ONLINE_CALL __CheckSignatureFirst(const char* Source, const char* Target);
/* Fiscal-memory dump Source -> labelled listing Target. 0 when Source is
   unreadable, truncated or oversized, or Target cannot be written. */
ONLINE_API TOnlineBool ONLINE_CALL __ConverFmData(const char* Source, const char* Target);
/* File of 203-byte records Source -> tab-separated table Target. 0 when
   Source is unreadable, an amount is not a number, or Target cannot be written. */
ONLINE_API TOnlineBool ONLINE_CALL __ExtractFmDataToText(const char* Source, const char* Target);

#ifdef __cplusplus
}
#endif

#endif
