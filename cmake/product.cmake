# Everything that identifies one deployment of Zelvik, set once. Override with -D when packaging.
# The values reach C++ as "product.h" and the front end as the constant `PRODUCT`.

set(ZELVIK_VERSION "1.1.1" CACHE STRING "Version of both programs")
set(ZELVIK_IDENTIFIER "com.zelvik.desktop" CACHE STRING "Application identifier")
set(ZELVIK_ACCOUNT_API "https://api.zelvik.example:8443" CACHE STRING "Account server used before sign-in")
set(ZELVIK_MODEL_API "https://api.openai.com/v1" CACHE STRING "Model service offered by default")
set(ZELVIK_SITES_API "https://sites.zelvik.example" CACHE STRING "Sites service")
set(ZELVIK_SITES_DOMAIN "pages.zelvik.example" CACHE STRING "Domain under which published pages live")
set(ZELVIK_PRODUCT_URL "https://zelvik.example" CACHE STRING "The product's own web address")
set(ZELVIK_UPDATE_KEY "" CACHE STRING "minisign public key of updates; without one none is installed")

# A build for tests lets the environment variable ZELVIK_SERVICE_DIR name the service's folder, which the
# end-to-end tests give both programs. The product takes the folder from the system alone.
# The Windows build is the product: there it is off unless asked for.
if(WIN32)
  set(test_hooks_by_default OFF)
else()
  set(test_hooks_by_default ON)
endif()
option(ZELVIK_TEST_HOOKS "Let tests name the service's folder through the environment" ${test_hooks_by_default})
