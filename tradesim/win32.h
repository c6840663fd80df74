#pragma once

// The Win32 headers for tradesim. CreateWindow is a macro there, and also the
// name of a ClientHost operation; this header must come after client_host.h.
#include <windows.h>

#include <shellapi.h>

#undef CreateWindow
