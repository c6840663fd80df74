#pragma once

// The Win32 headers for tradesim, in one place.
#include <windows.h>

#include <shellapi.h>
