// The things that the program saves. Each save carries a rising number, which a new start must find.
import assert from 'node:assert/strict';
import { createDecipheriv } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Settings, StatusSnapshot } from '../../frontend/src/bridge/app.ts';
import type { FileVersion } from '../../frontend/src/bridge/files.ts';
import type { RemoteStatus } from '../../frontend/src/bridge/remote.ts';
import type { Skill } from '../../frontend/src/bridge/skills.ts';
import type { signedInHome } from '../harness/account.ts';
import type { Home } from '../harness/home.ts';
import type { Page } from '../harness/page.ts';
import { connectedPhone } from '../harness/phone.ts';

export type Invoke = Page['invoke'];
export type Scene = Awaited<ReturnType<typeof signedInHome>> & { page: Page };

export interface Saver<Given = never> {
  /** An arrow function that runs in the page and sees only its arguments. Rejects unless the program says that it saved. */
  save: (invoke: Invoke, number: number, given: Given) => Promise<unknown>;
  /** What `save` needs for that number. */
  given: (number: number) => unknown;
  /** The number that a program which has just started finds. Throws when anything is not whole. */
  found: (page: Page) => Promise<number>;
}

const numberIn = (text: string | undefined) => Number(/^#(\d+)$/.exec(text ?? '')?.[1] ?? 0);

function settings(): Saver<null> {
  return {
    given: () => null,
    save: async (invoke, number) => {
      const settings = await invoke<Settings>('get_settings');
      settings.assistant.model = `#${number}`;
      await invoke('set_settings', { settings });
    },
    found: async (page) => numberIn((await page.invoke<Settings>('get_settings')).assistant.model),
  };
}

/** Opens what platform/linux/secrets.cpp has sealed. */
function unprotected(home: Home, stored: string): string {
  const bytes = Buffer.from(stored.split(':').at(-1)!, 'base64');
  const key = readFileSync(join(home.dataDir, 'secret.key'));
  const cipher = createDecipheriv('chacha20-poly1305', key, bytes.subarray(0, 12), { authTagLength: 16 });
  cipher.setAuthTag(bytes.subarray(-16));
  return Buffer.concat([cipher.update(bytes.subarray(12, -16)), cipher.final()]).toString();
}

/** Every save signs in as another user. */
function account({ home, server }: Scene): Saver<string> {
  const codes: string[] = [];
  return {
    given: (number) => (codes[number] ??= server.accessCode(server.addUser({ name: `#${number}` }))),
    save: (invoke, _, code) => invoke('import_code', { code }),
    async found(page) {
      const { profile } = await page.invoke<StatusSnapshot>('get_status');
      assert(profile, 'signed out');
      const user = server.userWithToken(unprotected(home, JSON.parse(home.readData('account.json')).token));
      const document = JSON.parse(unprotected(home, home.readData('profile.json')));
      assert.deepEqual([profile.name, document.name], [user.name, user.name], 'files of two accounts');
      return numberIn(user.name);
    },
  };
}

function tasks(): Saver<null> {
  return {
    given: () => null,
    save: (invoke, number) =>
      invoke('assistant_tasks_save', { data: { version: 1, tasks: [], number, filler: 'x'.repeat(20_000) } }),
    async found(page) {
      return (await page.invoke<{ number?: number }>('assistant_tasks_load')).number ?? 0;
    },
  };
}

/** Every save renames an expert of the user's own. */
function skills({ home }: Scene): Saver<null> {
  const slug = 'drill';
  home.writeData(`codex/skills/${slug}/SKILL.md`, `---\nname: ${slug}\n---\n按要求写周报。\n`);
  home.writeData(`codex/skills/${slug}/zelvik.json`, JSON.stringify({ title: '周报', name: '#0' }));
  return {
    given: () => null,
    save: (invoke, number) => invoke('assistant_skill_rename', { slug: 'drill', name: `#${number}` }),
    async found(page) {
      const skill = (await page.invoke<Skill[]>('assistant_skill_list')).find((skill) => skill.slug === slug);
      assert(skill, 'the expert is gone');
      return numberIn(skill.name);
    },
  };
}

/** Every save restores the oldest version over the user's document, and then takes a snapshot. */
async function versions({ home, page }: Scene): Promise<Saver<string>> {
  const path = join(home.path, 'Documents/报告.txt');
  const drafts = ['e', 'd', 'c', 'b', 'a'].map((letter, index) => letter.repeat(1_000_000 - 150_000 * index));
  const writeDrafts = async (page: Page, label: string) => {
    for (const draft of drafts) {
      home.write(path, draft);
      await page.invoke('artifact_snapshot', { paths: [path], label });
    }
  };
  await writeDrafts(page, '#0');
  return {
    given: () => path,
    save: async (invoke, number, path) => {
      const histories = await invoke<Record<string, FileVersion[]>>('artifact_versions', { paths: [path] });
      await invoke('artifact_restore', { path, id: histories[path]!.at(-1)!.id });
      const label = `#${number}`;
      const [taken] = await invoke<{ result: string }[]>('artifact_snapshot', { paths: [path], label });
      if (taken!.result !== 'saved') throw new Error(taken!.result);
    },
    async found(page) {
      const isWhole = (file: string) => drafts.includes(readFileSync(file, 'utf8'));
      const histories = await page.invoke<Record<string, FileVersion[]>>('artifact_versions', {
        paths: [path],
      });
      const history = histories[path] ?? [];
      const number = Math.max(0, ...history.map(({ label }) => numberIn(label)));
      try {
        assert(isWhole(path), 'the document is cut short');
        assert.equal(history.length, drafts.length, 'versions are missing');
        for (const { id } of history) {
          assert(isWhole(await page.invoke('artifact_version_path', { path, id })), 'a version is cut short');
        }
        return number;
      } finally {
        // Interrupted saves would in the end leave five copies of one draft.
        await writeDrafts(page, `#${number}`);
      }
    },
  };
}

/** A new name is saved on the quiet, by design. Revoking a phone writes the same file, and does report. */
async function pairings({ page }: Scene): Promise<Saver<null>> {
  const phone = await connectedPhone(page);
  phone.hangUp();
  return {
    given: () => null,
    save: async (invoke, number) => {
      await invoke('remote_set_name', { name: `#${number}` });
      await invoke('remote_revoke', { phone: '0'.repeat(32) });
    },
    async found(page) {
      const { name, phones } = await page.invoke<RemoteStatus>('remote_status');
      assert.equal(phones[0]?.id, phone.id, 'the paired phone is forgotten');
      return numberIn(name);
    },
  };
}

export const SAVERS: Record<string, (scene: Scene) => Saver | Promise<Saver>> = {
  settings,
  account,
  tasks,
  skills,
  versions,
  pairings,
};
