/*
 * Prepares libcurl once for the process, builds the shared certificate store on first use, and
 * applies one set of TLS rules to a given context.
 */
#include "desktop/account/tls.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <mutex>

#include "base/error.h"
#include "platform/root_certificates.h"

namespace zelvik::account {
namespace {

// This list governs TLS 1.2 alone; the suites of TLS 1.3 are set apart from it in OpenSSL and keep
// their defaults.
constexpr char tls12_ciphers[] = "ECDHE+AESGCM:ECDHE+CHACHA20";
constexpr char key_exchange_groups[] = "X25519:P-256:P-384";

}  // namespace

void install_tls_provider() {
  static std::once_flag installed;
  std::call_once(installed, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

x509_store_st* trusted_roots() {
  // Built once even when several threads ask together, and never freed. If the building throws,
  // the next call tries again.
  static X509_STORE* const roots = [] {
    X509_STORE* store = X509_STORE_new();
    if (!store) throw std::bad_alloc{};
    platform::add_system_roots(store);
    return store;
  }();
  return roots;
}

void configure_tls_client(ssl_ctx_st* context) {
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  // Each call returns 0 on refusal, and the chain stops there. The last one takes a reference of
  // its own, so freeing a context leaves the shared store alive.
  const bool configured = SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) &&
                          SSL_CTX_set_cipher_list(context, tls12_ciphers) &&
                          SSL_CTX_set1_groups_list(context, key_exchange_groups) &&
                          SSL_CTX_set1_verify_cert_store(context, trusted_roots());
  if (!configured) fail("the TLS settings were refused");
}

}  // namespace zelvik::account
