/** The product settings of cmake/product.cmake, put in by the build. */
declare const PRODUCT: { modelApi: string; sitesDomain: string; url: string };
