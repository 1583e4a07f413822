// The one diagnostic channel of the middle layer: time-stamped records appended to "crashlog.txt" in the
// document folder. Assertions write here and execution goes on; nothing ever stops the program.
#pragma once

// Appends "<time stamp>--><message>" to "crashlog.txt" in the document folder; a null format writes
// nothing. The time stamp is CVZTime's readable text of now; the message is cut at 1023 bytes and ends
// at its first NUL. Callable from any thread. Never reports failure: without a document folder the
// record is lost.
void Fun_Vz_Trace_ToFile(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Called after every logged assertion with the failed expression; it has no effect and returns expr.
int VZAssert(int expr);

// Writes the assertion record for a failed expression and counts it.
void VZTraceAssertion(const char* file, int line, const char* expr);

// Number of assertion records written by this process (lets tests observe a logged assertion).
int VZTraceAssertionCount();

// Logs an assertion when cond is false; evaluates cond once and continues either way.
#define VZ_ASSERT(cond)                                       \
  do {                                                        \
    if (!(cond)) VZTraceAssertion(__FILE__, __LINE__, #cond); \
  } while (0)

// Logs an assertion unconditionally, reporting the expression "0" as most sites do.
#define VZ_ASSERT_FAIL() VZTraceAssertion(__FILE__, __LINE__, "0")
