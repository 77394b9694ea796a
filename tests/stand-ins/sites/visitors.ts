// The side of the stand-in sites service that visitors see: each site is served under /visit/<id>/.
import { extname } from 'node:path';
import { refuse, type Call, type Reply } from '../lib/call.ts';
import type { SitesService } from './server.ts';
import { pageOf, type Site } from './site.ts';

const CONTENT_TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css',
  '.js': 'text/javascript',
  '.svg': 'image/svg+xml',
};

function serveFile(site: Site, path: string): Reply {
  const body = site.files?.get(path) ?? refuse(404, '没有这个网页');
  return { body, headers: { 'Content-Type': CONTENT_TYPES[extname(path)] ?? 'application/octet-stream' } };
}

function keepRecord(site: Site, call: Call): Reply {
  const text = call.body.toString();
  const isJson = call.headers['content-type']?.startsWith('application/json');
  const data: unknown = isJson ? JSON.parse(text) : Object.fromEntries(new URLSearchParams(text));
  const records = site.records.get(call.param('set')) ?? [];
  const record = { id: records.length + 1, data, created_at: new Date().toISOString() };
  site.records.set(call.param('set'), [...records, record]);
  return { status: 201, json: { id: record.id } };
}

function showRecords(site: Site, call: Call): Reply {
  const set = call.param('set');
  if (!site.publicSets.includes(set)) refuse(403, '这些数据只有站长能看');
  if (call.query.has('count')) return { json: { count: site.records.get(set)?.length ?? 0 } };
  return { json: pageOf(site, set, call.query) };
}

export function visitorRoutes(service: SitesService) {
  function siteOf(call: Call): Site {
    // A page asks for "/_api/..." at the root of its host, so only its referrer tells the site.
    const id = call.param('id') || /\/visit\/(\w+)/.exec(call.headers.referer ?? '')?.[1];
    const site = service.sites.get(id ?? '');
    return site?.files && !site.disabled ? site : refuse(404, '没有这个网站');
  }

  for (const data of ['/visit/:id/_api/data/:set', '/_api/data/:set']) {
    service.route(`POST ${data}`, (call) => keepRecord(siteOf(call), call));
    service.route(`GET ${data}`, (call) => showRecords(siteOf(call), call));
  }
  service.route('GET /visit/:id/', (call) => serveFile(siteOf(call), 'index.html'));
  service.route('GET /visit/:id/*path', (call) => serveFile(siteOf(call), call.param('path')));
  service.route('GET /favicon.ico', () => ({ status: 404 }));
}
