#pragma once

// The clipboard code's one view of the Win32 API: the system headers on Windows, the
// in-process stand-in elsewhere, with the same global names (many are macros on Windows).
// WCHAR is 16 bits wide on both; wide literals are written VELMARIN_WIDE("text").

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#define VELMARIN_WIDE(text) L##text
#else
#include "standin/win32/windows.hpp"
#define VELMARIN_WIDE(text) u##text
#endif
