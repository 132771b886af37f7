// Whether the layout's vector code of sixteen bytes a step is built: with
// SSE2, which every x86-64 has, unless the build asks for the portable code
// alone (the CMake option PAKTO_PORTABLE), which prints the same lines.
#pragma once

#if defined(__SSE2__) && !defined(PAKTO_PORTABLE)
#define PAKTO_LAYOUT_SSE2 1
#include <emmintrin.h>
#else
#define PAKTO_LAYOUT_SSE2 0
#endif
