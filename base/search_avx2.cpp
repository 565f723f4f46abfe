// The search's loop for CPUs with AVX2, built for them alone (BaseSearch calls it only where the CPU
// has AVX2). Nothing else is here: a function of a header compiled here could replace the one the rest
// of the program runs.
#include "base/search_kernel.h"

const char *FindFoldedAvx2(const char *needle, std::ptrdiff_t n, const char *from, const char *end)
{
    return FindFolded<Avx2>(needle, n, from, end);
}
