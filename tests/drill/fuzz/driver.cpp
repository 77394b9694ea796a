// Joins a reader to libFuzzer, and tells libFuzzer of the coverage that GCC reports.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/error.h"
#include "tests/drill/fuzz/fuzz.h"

void zelvik::require(bool holds, const char* rule) {
  if (holds) return;
  std::fprintf(stderr, "broken rule: %s\n", rule);
  std::abort();
}

extern "C" {

int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
  try {
    zelvik::fuzz({data, size});
  } catch (const zelvik::Error&) {
  }
  return 0;
}

// GCC calls a hook in every basic block, whereas libFuzzer reads counters from this section.
[[gnu::section("__libfuzzer_extra_counters")]] alignas(64) std::uint8_t block_counters[1 << 16];

void __wrap___sanitizer_cov_trace_pc() {
  // Relative to our own code, so that a block has the same counter in every run.
  const auto block = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)) -
                     reinterpret_cast<std::uintptr_t>(&LLVMFuzzerTestOneInput);
  ++block_counters[block / 4 % sizeof block_counters];
}

// libFuzzer has no use for comparisons of fractions.
void __sanitizer_cov_trace_cmpf(float, float) {}
void __sanitizer_cov_trace_cmpd(double, double) {}
}
