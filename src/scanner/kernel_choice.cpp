// Which kernel runs: the widest vectors the processor has, asked once when
// the scanner is made, so that one program runs on every x86-64.
#include "scanner/kernels.h"

namespace pakto {

set_kernel chosen_kernel() {
#if PAKTO_X86_KERNELS
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return sets_avx2;
  return sets_sse2;
#else
  return sets_portable;
#endif
}

bool kernel_shuffles_bytes() {
#if PAKTO_X86_KERNELS
  return chosen_kernel() == sets_avx2;
#else
  return false;
#endif
}

}  // namespace pakto
