// Keeps each thread's marks up to date, and its files' history.
import type { Core } from '../assistant/core';
import { native } from '../bridge';
import { createQueue } from '../lib/queue';
import { mapValues } from '../lib/records';
import { writeStored, writeStoredJson } from '../lib/storage';
import { artifactsOf } from './list';
import { isUnseen, newMarks } from './marks';
import { MARKS_KEY, OPEN_KEY, type Marks } from './state';

export const MAX_EXAMINED_PATHS = 300;

export interface ArtifactOperations {
  toggleArtifacts(open?: boolean): void;
  markArtifactsSeen(threadId: string): void;
  /** Looks at the files again and answers those found changed. `by` names the task whose run ended. */
  refreshArtifacts(threadId: string, by?: string): Promise<string[]>;
}

export interface ArtifactInternals {
  /** Keeps a version of each of the thread's files. Never rejects. */
  snapshotArtifacts(threadId: string, label: string): Promise<void>;
}

/** What createArtifacts uses of the store. */
type ArtifactsCore = Pick<Core, 'get' | 'isLookingAt' | 'on' | 'patch'>;

export function createArtifacts(core: ArtifactsCore): ArtifactOperations & ArtifactInternals {
  const marksOf = (threadId: string) => core.get().artifactMarks[threadId];

  function saveMarks(threadId: string, marks: Marks) {
    const artifactMarks = { ...core.get().artifactMarks, [threadId]: marks };
    core.patch({ artifactMarks });
    writeStoredJson(MARKS_KEY, artifactMarks);
  }

  function pathsOf(threadId: string): string[] {
    const present = artifactsOf(core.get(), threadId).flatMap(({ path, deleted }) => (deleted ? [] : path));
    return [...new Set([...present, ...Object.keys(marksOf(threadId) ?? {})])].slice(0, MAX_EXAMINED_PATHS);
  }

  async function scan(threadId: string, by?: string) {
    const paths = pathsOf(threadId);
    const facts = paths.length > 0 ? await native.assistantFileInfo(paths).catch(() => []) : [];
    // What a scheduled run leaves is news even in a thread that was never scanned.
    const known = marksOf(threadId) ?? (by ? {} : undefined);
    const watched = core.get().artifactsOpen && core.isLookingAt(threadId);
    const marks = newMarks(known, facts, { at: Date.now(), watched, by });
    const changed = Object.keys(marks);
    if (changed.length > 0) saveMarks(threadId, { ...known, ...marks });
    return known ? changed : [];
  }

  // A change is news to one scan only. That must be a scheduled run's own, not the one with which the open
  // panel follows it, whichever the disk would answer first.
  const inOrder = createQueue();
  const refreshArtifacts = (threadId: string, by?: string) => inOrder(() => scan(threadId, by));

  async function snapshotArtifacts(threadId: string, label: string) {
    const paths = pathsOf(threadId);
    if (paths.length === 0) return;
    try {
      const results = await native.artifactSnapshot(paths, label);
      const failures = results.filter(({ result }) => result.startsWith('error'));
      if (failures.length > 0) console.warn('some versions were not saved', failures);
    } catch (error) {
      console.warn('no versions were saved', error);
    }
  }

  core.on('threadLoaded', (threadId) => void refreshArtifacts(threadId));
  core.on('turnCompleted', (threadId, { scheduled }) => void (scheduled || refreshArtifacts(threadId)));

  return {
    refreshArtifacts,
    snapshotArtifacts,
    toggleArtifacts(open = !core.get().artifactsOpen) {
      core.patch({ artifactsOpen: open });
      writeStored(OPEN_KEY, open ? '1' : '0');
    },
    markArtifactsSeen(threadId) {
      const marks = marksOf(threadId) ?? {};
      if (!Object.values(marks).some(isUnseen)) return;
      saveMarks(
        threadId,
        mapValues(marks, (mark) => ({ ...mark, seen: mark.mtime })),
      );
    },
  };
}

// Screens ask these of the store.
declare module '../assistant/store' {
  interface AssistantStore extends ArtifactOperations {}
}

// The store's modules see these of one another.
declare module '../assistant/core' {
  interface Core extends ArtifactInternals {}
}
