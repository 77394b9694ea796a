// The one system library that the agent needs and Wine 8 lacks.

#include <windows.h>

#include <bcrypt.h>

extern "C" __declspec(dllexport) BOOL WINAPI ProcessPrng(BYTE* bytes, SIZE_T count) {
  return BCRYPT_SUCCESS(
      BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(count), BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}
