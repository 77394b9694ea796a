// Disturbs the program's saves, starts it again, and compares what it finds with what it had promised.
import assert from 'node:assert/strict';
import { rmSync, statfsSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { signedInHome } from '../harness/account.ts';
import { App } from '../harness/app.ts';
import { onCleanup } from '../harness/cleanup.ts';
import { Home } from '../harness/home.ts';
import type { Page } from '../harness/page.ts';
import { output } from '../harness/system.ts';
import { waitUntil } from '../harness/wait.ts';
import { fault, roundsOr } from './report.ts';
import { SAVERS, type Invoke, type Saver } from './savers.ts';

const KILLS = roundsOr(200);
const LONGEST_WAIT_MS = 100;
/** More than any saver gets through before the kill. */
const SAVES_PER_KILL = 2000;
const DISK_SIZE = '32m';
/** Fine steps for the small files, coarse ones for the copies that a restore makes. */
const ROOM_KIB = [0, 4, 8, 12, 16, 24, ...Array.from({ length: 14 }, (_, step) => 200 * (step + 1))];

interface Progress {
  /** The last number that the program reported as saved. */
  saved: number;
  failure?: string;
}

interface Subject {
  name: string;
  saver: Saver;
  /** The number found at the last start. */
  stored: number;
}

/** Runs in the page. */
function keepSaving(save: Saver<unknown>['save'], name: string, stored: number, givens: unknown[]) {
  const progress: Progress = { saved: stored };
  Reflect.set(window, `saving ${name}`, progress);
  const saveAll = async () => {
    for (const given of givens) {
      await save(window.__ZELVIK__.invoke as Invoke, progress.saved + 1, given);
      progress.saved++;
    }
  };
  saveAll().catch((error) => (progress.failure = String(error)));
}

async function startSaving(page: Page, { name, saver, stored }: Subject, count: number) {
  const givens = Array.from({ length: count }, (_, index) => saver.given(stored + 1 + index));
  // The page's policy forbids eval, so both functions travel as one text.
  const source = `(...args) => (${keepSaving})(${saver.save}, ...args)`;
  await page.evaluate(source as unknown as (...args: unknown[]) => void, name, stored, givens);
}

/** Waits until each has saved something or failed, and answers how far they are by then. */
function progressOf(page: Page, subjects: Subject[]): Promise<Progress[]> {
  const read = (names: string[]) => names.map((name) => Reflect.get(window, `saving ${name}`) as Progress);
  return waitUntil('the saves to be answered', async () => {
    const all = await page.evaluate(
      read,
      subjects.map(({ name }) => name),
    );
    return all.every(({ saved, failure }, index) => failure || saved > subjects[index]!.stored) && all;
  });
}

async function setUp(home: Home) {
  home.env.TMPDIR = home.root;
  const signedIn = await signedInHome({ home });
  const app = await App.launch(home);
  const subjects: Subject[] = [];
  for (const [name, create] of Object.entries(SAVERS)) {
    subjects.push({ name, saver: await create({ ...signedIn, page: app.page }), stored: 0 });
  }
  return { app, subjects };
}

async function checkAfterStart(page: Page, subjects: Subject[], promised: Progress[], occasion: string) {
  for (const [index, subject] of subjects.entries()) {
    const { saved } = promised[index]!;
    try {
      subject.stored = await subject.saver.found(page);
      assert(subject.stored >= saved, `save ${saved} was reported as done, but ${subject.stored} is stored`);
    } catch (error) {
      fault(`${occasion}, ${subject.name}`, error);
    }
  }
}

export async function kills() {
  const home = new Home();
  const scene = await setUp(home);
  const { subjects } = scene;
  for (let round = 1; round <= KILLS; round++) {
    const { page } = scene.app;
    for (const subject of subjects) await startSaving(page, subject, SAVES_PER_KILL);
    const promised = await progressOf(page, subjects);
    await sleep(Math.random() * LONGEST_WAIT_MS);
    await scene.app.kill();
    for (const { failure } of promised) if (failure) fault(`before kill ${round}`, failure);

    scene.app = await App.launch(home);
    await checkAfterStart(scene.app.page, subjects, promised, `kill ${round}`);
  }
  return `${KILLS} kills among the saves of ${subjects.map(({ name, stored }) => `${name} (${stored})`).join(', ')}`;
}

/** Runs `action` while the home's disk has only that much room. */
async function withRoom<Result>(home: Home, kib: number, action: () => Promise<Result>): Promise<Result> {
  const ballast = join(home.path, 'ballast');
  const { bavail, bsize } = statfsSync(home.path);
  writeFileSync(ballast, Buffer.alloc(bavail * bsize - kib * 1024));
  return action().finally(() => rmSync(ballast));
}

export async function fullDisk() {
  const home = new Home();
  await output('mount', ['-t', 'tmpfs', '-o', `size=${DISK_SIZE}`, 'tmpfs', home.path]);
  onCleanup(() => output('umount', ['--lazy', home.path]));
  const scene = await setUp(home);
  const { subjects } = scene;
  const refusals = new Map(subjects.map((subject) => [subject, 0]));
  for (const kib of ROOM_KIB) {
    const { page } = scene.app;
    const promised: Progress[] = [];
    for (const subject of subjects) {
      const [progress] = await withRoom(home, kib, async () => {
        await startSaving(page, subject, 1);
        return progressOf(page, [subject]);
      });
      promised.push(progress!);
      if (progress!.failure) refusals.set(subject, refusals.get(subject)! + 1);
    }
    await scene.app.kill();
    scene.app = await App.launch(home);
    await checkAfterStart(scene.app.page, subjects, promised, `${kib} KiB of room`);
  }
  for (const [{ name }, count] of refusals) {
    if (count === 0 || count === ROOM_KIB.length)
      fault(name, 'the disk must both take and refuse some saves');
  }
  const counts = [...refusals].map(([{ name }, count]) => `${name} ${count}`).join(', ');
  return `${ROOM_KIB.length} saves of each on a nearly full disk; refused: ${counts}`;
}
