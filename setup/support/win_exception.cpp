/*
 * Captures GetLastError at construction, so it reports the failing call.
 */
#include "support/win_exception.h"

#include <windows.h>

WinException::WinException(const char* message) : error_(::GetLastError()), message_(message) {}
