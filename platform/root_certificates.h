// The certificate authorities that this computer trusts.
#pragma once

struct x509_store_st;

namespace zelvik::platform {

/// Adds them to an OpenSSL store: the Windows root store; on Linux the system's bundle, or
/// SSL_CERT_FILE. Roots that cannot be read are left out, so their servers are refused.
void add_system_roots(x509_store_st* store);

}  // namespace zelvik::platform
