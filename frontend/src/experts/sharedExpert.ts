// An expert behind a share code. A stranger uploaded it, so nothing about its shape is taken on trust.
import { bytesOf } from '../lib/base64';
import { asRecord, asStrings, asText } from '../lib/json';

/** Zelvik uploads pictures of 256 pixels. */
const MAX_PICTURE_SIDE = 1024;
/** In base64: the signature, and the header chunk as far as its width and height. */
const PNG_HEAD = /^iVBORw0KGgoAAAANSUhEU[A-Za-z0-9+/]{11}/;
const PNG_SIDES_AT = [16, 20];

/** A few kilobytes of PNG can unpack to gigabytes, so the size is read before the page decodes it. */
function pictureUrl(base64: string): string | null {
  const head = PNG_HEAD.exec(base64)?.[0];
  if (!head) return null;
  const bytes = new DataView(bytesOf(head).buffer);
  const small = PNG_SIDES_AT.every((offset) => bytes.getUint32(offset) <= MAX_PICTURE_SIDE);
  return small ? `data:image/png;base64,${base64}` : null;
}

export function readSharedExpert(answer: unknown) {
  const shared = asRecord(answer);
  const meta = asRecord(shared.meta);
  return {
    slug: asText(meta.slug),
    title: asText(meta.title),
    name: asText(meta.name),
    summary: asText(meta.summary),
    triggers: asStrings(meta.triggers),
    picture: pictureUrl(asText(shared.avatar_b64)),
    /** The name and the description that the agent will list in every conversation, as it will. */
    folder: asText(shared.folder),
    description: asText(shared.description),
    /** What was too long to keep whole, each in words. */
    cuts: asStrings(shared.cuts),
    /** Exactly what the import writes below the front matter, which the desktop makes itself. */
    method: asText(shared.method),
    /** The desktop's digest of all of this, which the import checks. */
    shown: asText(shared.shown),
    fromUser: asText(shared.from_user),
    expiresAt: asText(shared.expires_at),
    /** The user shared it themselves. */
    mine: shared.mine === true,
  };
}

export type SharedExpert = ReturnType<typeof readSharedExpert>;
