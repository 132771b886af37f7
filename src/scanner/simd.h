// Whether the vector code of sixteen bytes a step is built: on processors
// with SSE2 (every x86-64), unless the build asks for the portable code
// alone (the CMake option PAKTO_PORTABLE), which gives the same output and
// is what other processors run.
#pragma once

#if defined(__SSE2__) && !defined(PAKTO_PORTABLE)
#define PAKTO_SSE2 1
#include <emmintrin.h>
#else
#define PAKTO_SSE2 0
#endif
