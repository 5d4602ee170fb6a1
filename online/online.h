/* Flat interface of the register library `online`: plain integers,
   zero-terminated 8-bit texts (host code page), byte pointers and plain
   function pointers, callable from any language that can load a C library. */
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

/* Catalogue: number of rows (96). */
ONLINE_API int32_t ONLINE_CALL __Count(void);
/* Row Index (0..95) as "Id<TAB>Info<TAB>Code<TAB>Name"; null for any other
   Index. The text is owned by the library and stays valid until it unloads. */
ONLINE_API const char* ONLINE_CALL __Items(int32_t Index);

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
