// Reads the product settings of cmake/product.cmake for the front end's build.
import { readFileSync } from 'node:fs';

/** A CMake build passes its own values through the environment; the defaults serve unit tests. */
export function productSetting(name: string): string {
  const source = readFileSync(new URL('../cmake/product.cmake', import.meta.url), 'utf8');
  const value = process.env[name] ?? new RegExp(`^set\\(${name} "(.*?)"`, 'm').exec(source)?.[1];
  if (value === undefined) throw new Error(`cmake/product.cmake does not set ${name}`);
  return value;
}

export function productDefines() {
  return {
    PRODUCT: JSON.stringify({
      version: productSetting('ZELVIK_VERSION'),
      modelApi: productSetting('ZELVIK_MODEL_API'),
      sitesDomain: productSetting('ZELVIK_SITES_DOMAIN'),
      url: productSetting('ZELVIK_PRODUCT_URL'),
    }),
  };
}
