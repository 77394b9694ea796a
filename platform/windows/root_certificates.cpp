#include "platform/root_certificates.h"

#include "platform/windows/win32.h"

// Before OpenSSL, which removes the macros of this header that clash with its own names.
#include <wincrypt.h>

#include <openssl/err.h>
#include <openssl/x509.h>

#include <algorithm>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace zelvik::platform {
namespace {

void close_store(HCERTSTORE store) { CertCloseStore(store, 0); }

using CertificateStore = Owned<HCERTSTORE, close_store>;
using Certificate = Owned<const CERT_CONTEXT*, CertFreeCertificateContext>;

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

void add_stored_roots(X509_STORE* store) {
  const CertificateStore roots{CertOpenSystemStoreW(0, L"ROOT")};
  if (!roots) return;
  for (const CERT_CONTEXT* root = nullptr; (root = CertEnumCertificatesInStore(roots.get(), root));) {
    if (!may_vouch_for_servers(root)) continue;
    const unsigned char* encoded = root->pbCertEncoded;
    const Owned<X509*, X509_free> certificate{
        d2i_X509(nullptr, &encoded, static_cast<long>(root->cbCertEncoded))};
    if (certificate) X509_STORE_add_cert(store, certificate.get());
  }
  ERR_clear_error();
}

std::vector<X509*> presented_certificates(X509_STORE_CTX* check) {
  std::vector<X509*> certificates{X509_STORE_CTX_get0_cert(check)};
  const STACK_OF(X509)* others = X509_STORE_CTX_get0_untrusted(check);
  for (int index = 0; index < sk_X509_num(others); ++index)
    certificates.push_back(sk_X509_value(others, index));
  return certificates;
}

bool has_known_issuer(X509_STORE_CTX* check, X509* certificate) {
  Owned<X509*, X509_free> issuer;
  return X509_STORE_CTX_get1_issuer(Out{issuer}, check, certificate) > 0;
}

Certificate add_to(HCERTSTORE store, X509* certificate) {
  std::vector<BYTE> encoded(std::max(i2d_X509(certificate, nullptr), 0));
  BYTE* end = encoded.data();
  i2d_X509(certificate, &end);
  Certificate added;
  CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, encoded.data(),
                                   static_cast<DWORD>(encoded.size()), CERT_STORE_ADD_USE_EXISTING,
                                   Out{added});
  return added;
}

/// Has Windows build the chain, for which it downloads a root that it trusts but does not hold yet.
bool windows_finds_a_root(const std::vector<X509*>& presented) {
  const CertificateStore store{CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr)};
  const Certificate server = store ? add_to(store.get(), presented.front()) : nullptr;
  if (!server) return false;
  for (X509* certificate : presented) add_to(store.get(), certificate);

  CERT_CHAIN_PARA wishes{.cbSize = sizeof wishes};
  Owned<const CERT_CHAIN_CONTEXT*, CertFreeCertificateChain> chain;
  CertGetCertificateChain(nullptr, server.get(), nullptr, store.get(), &wishes, 0, nullptr, Out{chain});
  constexpr DWORD rootless = CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN;
  return chain && !(chain->TrustStatus.dwErrorStatus & rootless);
}

/// A new Windows holds only a few roots, and gets the others when a chain first needs them. That only
/// fills the root store: the verdict is still OpenSSL's.
int find_issuer(X509** issuer, X509_STORE_CTX* check, X509* certificate) {
  if (certificate == X509_STORE_CTX_get0_cert(check)) {
    attempt([&] {
      const std::vector<X509*> presented = presented_certificates(check);
      if (std::ranges::any_of(presented, std::bind_front(has_known_issuer, check))) return;
      if (windows_finds_a_root(presented)) add_stored_roots(X509_STORE_CTX_get0_store(check));
    });
  }
  return X509_STORE_CTX_get1_issuer(issuer, check, certificate);
}

}  // namespace

void add_system_roots(x509_store_st* store) {
  add_stored_roots(store);
  X509_STORE_set_get_issuer(store, find_issuer);
}

}  // namespace zelvik::platform
