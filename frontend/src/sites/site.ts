// Published sites: their links, and which one is a thread's.
import { native, type Site } from '../bridge';
import { asArray, asRecord, asStrings, asText } from '../lib/json';

const ID = '[a-z0-9]{10}';
const DOMAIN = PRODUCT.sitesDomain.replaceAll('.', '\\.');

export const siteLink = (id: string) => `https://${id}.${PRODUCT.sitesDomain}/`;

/** The id that the text is, or that its link has; else undefined. */
export const siteIdOf = (text: string) =>
  (new RegExp(`^(${ID})$`).exec(text) ??
    new RegExp(`^https?://(${ID})\\.${DOMAIN}(?:[/?#]|$)`).exec(text))?.[1];

/** The first link to a published site in the text. */
export const findSiteLink = (text: string) => new RegExp(`https://${ID}\\.${DOMAIN}/[!-~]*`).exec(text)?.[0];

export const isDataSetName = (name: string) => /^[\p{L}\p{N}_-]{1,40}$/u.test(name);

/** Null when the thread has published nothing. */
export async function siteOfThread(threadId: string): Promise<Site | null> {
  const { sites } = asRecord(await native.siteList());
  const site = asArray(sites)
    .map(asRecord)
    .find(({ thread }) => thread === threadId);
  if (!site) return null;
  const id = asText(site.id);
  const url = asText(site.url) || siteLink(id);
  return {
    id,
    url,
    thread: threadId,
    public_sets: asStrings(site.public_sets),
    disabled: Boolean(site.disabled),
  };
}
