// Signed manifests of the two downloadable components.
import { must, refuse } from '../lib/call.ts';
import { sha256Of, sizeOf, type Content } from './downloads.ts';
import type { AccountServer } from './server.ts';

const PLATFORM = 'x86_64-pc-windows-msvc';
const PATHS = { engine: '/v1/assistant/engine', voice: '/v1/voice/engine' };

export type ComponentName = keyof typeof PATHS;

export interface ComponentFile {
  name: string;
  content: Content;
  /** The gzip form of `content`; when given, this is what gets downloaded. */
  gzip?: Content;
}

export interface ManifestEntry {
  name: string;
  url: string;
  sha256: string;
  size: number;
  compression?: string;
  download_sha256?: string;
  download_size?: number;
}

export interface Manifest {
  platform: string;
  version: string;
  files: ManifestEntry[];
}

export function componentRoutes(server: AccountServer) {
  const manifests = new Map<string, Manifest>();

  for (const [component, path] of Object.entries(PATHS)) {
    server.route(`GET ${path}/:platform`, (call) => {
      server.anonymous(call);
      must(call.param('platform') === PLATFORM, 'unknown platform');
      return server.signed(manifests.get(component) ?? refuse(404, '还没有发布'));
    });
  }

  async function entryOf(component: string, { name, content, gzip }: ComponentFile): Promise<ManifestEntry> {
    return {
      name,
      url: server.downloads.add(`${component}/${name}`, gzip ?? content),
      sha256: await sha256Of(content),
      size: sizeOf(content),
      ...(gzip && {
        compression: 'gzip',
        download_sha256: await sha256Of(gzip),
        download_size: sizeOf(gzip),
      }),
    };
  }

  return {
    /** Answers the manifest as it is served, so a test may still change it. */
    async publish(component: ComponentName, version: string, files: ComponentFile[]): Promise<Manifest> {
      const entries = await Promise.all(files.map((file) => entryOf(component, file)));
      const manifest = { platform: PLATFORM, version, files: entries };
      manifests.set(component, manifest);
      return manifest;
    },
  };
}
