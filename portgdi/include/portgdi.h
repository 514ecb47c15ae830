/*
 * portgdi: a portable stand-in for the part of the Windows graphics services
 * (GDI32, MSIMG32, USER32, KERNEL32) that zentil and its hosts use.
 *
 * The names, types, structure layouts and constants follow the Win32 headers,
 * so that host code written for Windows compiles against this header
 * unchanged. LONG and DWORD are 32 bits wide on every platform; handles and
 * pointers are pointer-sized, as on 64-bit Windows (pass sizeof(BITMAP) to
 * GetObjectA, not 24).
 *
 * portgdi/win32_types.h holds the types, structures and constants;
 * portgdi/win32_calls.h the calls.
 */
#ifndef PORTGDI_H
#define PORTGDI_H

#include "portgdi/win32_calls.h"
#include "portgdi/win32_types.h"

#endif /* PORTGDI_H */
