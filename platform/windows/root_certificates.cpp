#include "platform/root_certificates.h"

#include "platform/windows/win32.h"

// Before OpenSSL, which removes the macros of this header that clash with its own names.
#include <wincrypt.h>

#include <openssl/err.h>
#include <openssl/x509.h>

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "base/scope_exit.h"

namespace zelvik::platform {
namespace {

/// Windows keeps roots that it trusts only for other purposes, or for none, in the same store.
bool may_vouch_for_servers(const CERT_CONTEXT* root) {
  DWORD size = 0;
  if (!CertGetEnhancedKeyUsage(root, 0, nullptr, &size)) return GetLastError() == DWORD(CRYPT_E_NOT_FOUND);
  std::vector<std::byte> storage(size);
  auto* usage = reinterpret_cast<CERT_ENHKEY_USAGE*>(storage.data());
  const bool listed = CertGetEnhancedKeyUsage(root, 0, usage, &size);
  if (!listed || usage->cUsageIdentifier == 0) return GetLastError() == DWORD(CRYPT_E_NOT_FOUND);
  return std::ranges::any_of(std::span{usage->rgpszUsageIdentifier, usage->cUsageIdentifier},
                             [](std::string_view purpose) { return purpose == szOID_PKIX_KP_SERVER_AUTH; });
}

}  // namespace

void add_system_roots(x509_store_st* store) {
  const HCERTSTORE roots = CertOpenSystemStoreW(0, L"ROOT");
  if (!roots) return;
  const ScopeExit close{[&] { CertCloseStore(roots, 0); }};
  for (const CERT_CONTEXT* root = nullptr; (root = CertEnumCertificatesInStore(roots, root));) {
    if (!may_vouch_for_servers(root)) continue;
    const unsigned char* encoded = root->pbCertEncoded;
    const Owned<X509*, X509_free> certificate{
        d2i_X509(nullptr, &encoded, static_cast<long>(root->cbCertEncoded))};
    if (certificate) X509_STORE_add_cert(store, certificate.get());
  }
  ERR_clear_error();
}

}  // namespace zelvik::platform
