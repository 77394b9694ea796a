// Profiles for the proxy core beyond the account server's plain one.
import { deflateSync } from 'node:zlib';
import { singbox } from '../account/user.ts';

/** A binary rule set with no rules, of the format version that a core of 1.12 reads up to 3 of. */
export const emptyRuleSet = (version = 1) =>
  Buffer.concat([Buffer.from('SRS'), Buffer.of(version), deflateSync(Buffer.of(0))]);

export const EMPTY_RULE_SET = emptyRuleSet();

/**
 * The usual profile with further rules, and remote rule sets by tag and address. On a real core its
 * nodes lead nowhere, so loopback goes direct.
 */
export function profileWith({ rules = [] as object[], ruleSets = {} as Record<string, string> }) {
  const { route, ...rest } = singbox();
  const loopback = { ip_cidr: ['127.0.0.0/8'], outbound: 'direct' };
  const rule_set = Object.entries(ruleSets).map(([tag, url]) => ({
    type: 'remote',
    tag,
    format: 'binary',
    url,
  }));
  return { singbox: { ...rest, route: { ...route, rule_set, rules: [loopback, ...rules, ...route.rules] } } };
}
