// The one TLS set-up of every client in the program. Nothing switches its verification off.
#pragma once

struct ssl_ctx_st;
struct x509_store_st;

namespace zelvik::account {

/// Prepares OpenSSL and libcurl for the process. Later calls do nothing.
void install_tls_provider();

/// Gives an OpenSSL context the allowed protocols and ciphers, and makes it verify its peer against
/// the trusted roots. The connection must still name the host that it expects (SSL_set1_host).
void configure_tls_client(ssl_ctx_st* context);

/// The system's roots, read when first needed: that takes longer than a whole handshake.
x509_store_st* trusted_roots();

}  // namespace zelvik::account
