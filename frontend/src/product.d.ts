/** The product settings of cmake/product.cmake, put in by the build. */
declare const PRODUCT: { version: string; modelApi: string; sitesDomain: string; url: string };
