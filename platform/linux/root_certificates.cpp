#include "platform/root_certificates.h"

#include <openssl/x509_vfy.h>

namespace zelvik::platform {

void add_system_roots(x509_store_st* store) { X509_STORE_set_default_paths(store); }

}  // namespace zelvik::platform
