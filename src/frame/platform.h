// The one header through which the library reaches the graphics services:
// the real ones on Windows, the portable stand-in elsewhere. Nothing else in
// the library knows which it runs on, and no other file of the library
// includes <windows.h> or <portgdi.h>. It also brings the declarations of
// the library's own exports.
#pragma once

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <portgdi.h>
#endif

#include <zentil.h>
