// The stand-in sites service: it keeps what is uploaded, and gives one thread the same site each time.
import { productSetting } from '../../../frontend/product.ts';
import type { AccountServer } from '../account/server.ts';
import { must, refuse, USER_AGENT, type Call } from '../lib/call.ts';
import { StandIn, type StandInOptions } from '../lib/server.ts';
import { newId, newSite, pageOf, type Site, type Upload } from './site.ts';
import { visitorRoutes } from './visitors.ts';

interface UploadPlan {
  files: { path: string; size: number }[];
  public: string[] | null;
  title: string | null;
}

const linkOf = (site: Site) => `https://${site.id}.${productSetting('ZELVIK_SITES_DOMAIN')}/`;

const describe = (site: Site) => ({
  id: site.id,
  url: linkOf(site),
  thread: site.thread,
  title: site.title,
  public_sets: site.publicSets,
  disabled: site.disabled,
});

export class SitesService extends StandIn {
  readonly sites = new Map<string, Site>();
  onPublished?: (link: string) => void;
  readonly #accounts: AccountServer;

  constructor(accounts: AccountServer) {
    super();
    this.#accounts = accounts;
    this.route('GET /sites', (call) => this.#list(call));
    this.route('POST /sites', (call) => this.#create(call));
    this.route('POST /sites/:id/upload', (call) => this.#plan(call));
    this.route('PUT /sites/:id/files/*path', (call) => this.#receive(call));
    this.route('POST /sites/:id/publish', (call) => this.#publish(call));
    this.route('GET /sites/:id/data', (call) => this.#countSets(call));
    this.route('GET /sites/:id/data/:set', (call) => this.#readSet(call));
    this.route('DELETE /sites/:id', (call) => this.#delete(call));
    visitorRoutes(this);
  }

  /** Where a published link can really be visited, since its host does not exist. */
  visitorUrl(link: string): string {
    const { hostname, pathname } = new URL(link);
    return `${this.url}/visit/${hostname.split('.')[0]}${pathname}`;
  }

  #owner(call: Call): string {
    call.header('User-Agent', USER_AGENT);
    call.header('Accept', 'application/json');
    call.lacks('X-Zelvik-Device');
    return this.#accounts.userWithToken(call.bearer()).id;
  }

  #sitesOf(call: Call): Site[] {
    const owner = this.#owner(call);
    return [...this.sites.values()].filter((site) => site.owner === owner);
  }

  #site(call: Call): Site {
    return this.#sitesOf(call).find(({ id }) => id === call.param('id')) ?? refuse(404, '没有这个网站');
  }

  #upload(call: Call, version: unknown): Upload {
    const upload = this.#site(call).uploads.get(String(version));
    must(upload, `version ${String(version)} was never announced`);
    return upload;
  }

  #list(call: Call) {
    const published = this.#sitesOf(call).filter((site) => site.files);
    return { json: { sites: published.map(describe) } };
  }

  #create(call: Call) {
    const { thread, title } = call.json<Pick<Site, 'thread' | 'title'>>(['thread', 'title']);
    must(thread !== undefined && title !== undefined, 'thread and title are needed, if only as null');
    const earlier = this.#sitesOf(call).find((site) => thread !== null && site.thread === thread);
    const site = earlier ?? newSite(this.#owner(call), thread, title);
    this.sites.set(site.id, site);
    return { json: { id: site.id } };
  }

  #plan(call: Call) {
    const plan = call.json<UploadPlan>(['files', 'public', 'title']);
    const sizes = new Map(plan.files.map(({ path, size }) => [path, size]));
    const version = newId();
    const upload = { sizes, files: new Map(), publicSets: plan.public, title: plan.title };
    this.#site(call).uploads.set(version, upload);
    return { json: { version } };
  }

  #receive(call: Call) {
    call.header('Content-Type', 'application/octet-stream');
    const upload = this.#upload(call, call.query.get('v'));
    const path = call.param('path');
    must(upload.sizes.get(path) === call.body.length, `${path} was not announced with this size`);
    upload.files.set(path, call.body);
    return { status: 204 };
  }

  #publish(call: Call) {
    const site = this.#site(call);
    const upload = this.#upload(call, call.json(['version']).version);
    must(upload.files.size === upload.sizes.size, 'not every announced file has arrived');
    site.files = upload.files;
    site.publicSets = upload.publicSets ?? site.publicSets;
    site.title = upload.title ?? site.title;
    this.onPublished?.(linkOf(site));
    return { json: describe(site) };
  }

  #countSets(call: Call) {
    const sets = [...this.#site(call).records].map(([name, records]) => ({ name, count: records.length }));
    return { json: { sets } };
  }

  #readSet(call: Call) {
    return { json: pageOf(this.#site(call), call.param('set'), call.query) };
  }

  #delete(call: Call) {
    this.sites.delete(this.#site(call).id);
    return { status: 204 };
  }
}

/** It knows the users of `accounts` by their tokens. Give its `url` to the program as ZELVIK_SITES_API. */
export function startSitesService(accounts: AccountServer, options: StandInOptions = {}) {
  return new SitesService(accounts).listen(options);
}
