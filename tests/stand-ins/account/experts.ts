// The expert library and the share codes.
import { createHash, randomInt } from 'node:crypto';
import { must, refuse, type Call } from '../lib/call.ts';
import type { AccountServer } from './server.ts';
import type { User } from './user.ts';

const CODE_ALPHABET = '23456789ABCDEFGHJKMNPQRSTVWXYZ';
const CODE_LIFE_MS = 7 * 86_400_000;
const PACKAGE_KEYS = ['avatar_b64', 'look', 'name', 'skill_md', 'slug', 'summary', 'title', 'triggers'];

export interface ExpertPackage {
  avatar_b64: string | null;
  look: string;
  name: string;
  skill_md: string;
  slug: string;
  summary: string;
  title: string;
  triggers: string[];
}

/** One user's upload of one slug. Only an administrator, that is the test, sets `recommended`. */
export interface StoredExpert {
  id: string;
  owner: User;
  content: ExpertPackage;
  created: string;
  submitted: boolean;
  recommended: boolean;
  share: { code: string; expires_at: string } | null;
}

const sha256 = (value: unknown) => createHash('sha256').update(JSON.stringify(value)).digest('hex');

const newCode = () =>
  Array.from({ length: 6 }, () => CODE_ALPHABET[randomInt(CODE_ALPHABET.length)]).join('');

const hyphenated = (code: string) => `${code.slice(0, 3)}-${code.slice(3)}`;

function detailOf({ content: { skill_md, avatar_b64, ...meta }, owner, created }: StoredExpert) {
  return { skill_md, avatar_b64: avatar_b64 ?? '', meta: { ...meta, created, from_user: owner.name } };
}

function listingOf(expert: StoredExpert) {
  const { skill_md, avatar_b64, meta } = detailOf(expert);
  const hashes = {
    skill_sha256: sha256(skill_md),
    avatar_sha256: sha256(avatar_b64),
    meta_sha256: sha256(meta),
  };
  return { id: expert.id, ...meta, ...hashes };
}

function packageOf(call: Call): ExpertPackage {
  const content = call.json<ExpertPackage>();
  must(Object.keys(content).join() === PACKAGE_KEYS.join(), 'not an upload package');
  must(content.skill_md.startsWith('---'), 'the method has no front matter');
  return content;
}

export function expertRoutes(server: AccountServer) {
  const stored: StoredExpert[] = [];

  /** Stores an expert as if the user had uploaded it. */
  function add(owner: User, content: ExpertPackage, fields: Partial<StoredExpert> = {}): StoredExpert {
    const id = `e${stored.length + 1}`;
    const created = new Date().toISOString();
    const expert = {
      id,
      owner,
      content,
      created,
      submitted: false,
      recommended: false,
      share: null,
      ...fields,
    };
    stored.push(expert);
    return expert;
  }

  /** A recommended expert whose content changes must be reviewed again. */
  function upload(call: Call) {
    const owner = server.authenticate(call);
    const content = packageOf(call);
    const expert =
      stored.find((each) => each.owner === owner && each.content.slug === content.slug) ??
      add(owner, content);
    const rereview = expert.recommended && sha256(expert.content) !== sha256(content);
    Object.assign(expert, { content, recommended: expert.recommended && !rereview });
    return { expert, rereview };
  }

  const liveShare = ({ share }: StoredExpert) =>
    share && Date.parse(share.expires_at) > Date.now() ? share : null;

  /** A code that is still valid is kept. */
  function issueCode(expert: StoredExpert) {
    const expires_at = new Date(Date.now() + CODE_LIFE_MS).toISOString();
    const share = (expert.share = liveShare(expert) ?? { code: newCode(), expires_at });
    return { ...share, code: hyphenated(share.code), url: `https://zelvik.example/e#${share.code}` };
  }

  function behindCode(call: Call): StoredExpert {
    const code = call.param('code');
    must(new RegExp(`^[${CODE_ALPHABET}]{6}$`).test(code), 'the code was not normalised');
    return stored.find((expert) => liveShare(expert)?.code === code) ?? refuse(404, '分享码不存在或已经过期');
  }

  server.route('GET /v1/experts', (call) => {
    const experts = stored.filter(({ recommended }) => recommended).map(listingOf);
    return { json: { me: server.authenticate(call).name, experts } };
  });

  server.route('GET /v1/experts/:id', (call) => {
    server.authenticate(call);
    const expert = stored.find(({ id, recommended }) => recommended && id === call.param('id'));
    return { json: detailOf(expert ?? refuse(404, '没有这位专家')) };
  });

  server.route('POST /v1/experts/share', (call) => {
    const { expert, rereview } = upload(call);
    expert.submitted = true;
    return { json: { rereview, recommended: expert.recommended } };
  });

  server.route('POST /v1/experts/update', (call) => ({ json: { rereview: upload(call).rereview } }));

  server.route('POST /v1/experts/code', (call) => {
    const { expert, rereview } = upload(call);
    return { json: { ...issueCode(expert), rereview } };
  });

  server.route('GET /v1/experts/code/:code', (call) => {
    const user = server.authenticate(call);
    const expert = behindCode(call);
    const { code, expires_at } = issueCode(expert);
    const from_user = expert.owner.name;
    return { json: { ...detailOf(expert), code, expires_at, from_user, mine: expert.owner === user } };
  });

  server.route('POST /v1/experts/code/:code/revoke', (call) => {
    const user = server.authenticate(call);
    const expert = behindCode(call);
    call.json([]);
    if (expert.owner !== user) refuse(403, '这不是你的分享码');
    expert.share = null;
    return { json: { ok: true } };
  });

  return { stored, add, issueCode };
}

/** A whole package from a few of its members. */
export function expertPackage(
  given: Pick<ExpertPackage, 'slug' | 'name' | 'title'> & Partial<ExpertPackage>,
): ExpertPackage {
  const skill_md = `---\nname: ${given.slug}\ndescription: ${given.title}\n---\n# ${given.title}\n先问清楚要求，再动手。\n`;
  return { avatar_b64: null, look: '', skill_md, summary: '', triggers: [], ...given };
}
