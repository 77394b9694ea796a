// What the open panel keeps doing: reading the disk again, and noting that the user has looked.
import { useEffect, useMemo, useReducer, useState, useSyncExternalStore } from 'react';
import { useAssistant, useAssistantStore, useThread } from '../assistant/context';
import { native, type FileFacts, type FileVersion } from '../bridge';
import { onAttentionChange, windowIsWatched } from '../lib/attention';
import { artifactsUnseen, type Artifact } from './list';
import { MAX_EXAMINED_PATHS } from './operations';

const SEEN_AFTER_MS = 2500;

/** The facts and versions of the listed files, by path. A failed reading leaves the earlier one. */
export function useFilesOnDisk(threadId: string, artifacts: Artifact[]) {
  const store = useAssistantStore();
  const [facts, setFacts] = useState<Record<string, FileFacts>>({});
  const [versions, setVersions] = useState<Record<string, FileVersion[]>>({});
  const [reloads, reload] = useReducer((count: number) => count + 1, 0);
  const marks = useAssistant((state) => state.artifactMarks[threadId]);
  const busy = useThread(threadId, (thread) => thread.busy);
  const scheduled = useThread(threadId, (thread) => thread.taskRun !== null);

  // The list is built anew with every item of the thread; this copy changes only with its content.
  const content = JSON.stringify(artifacts.slice(0, MAX_EXAMINED_PATHS));
  const paths = useMemo(() => (JSON.parse(content) as Artifact[]).map(({ path }) => path), [content]);

  useEffect(() => {
    // A scheduled run takes its own look when it ends, and must be the one to find its changes.
    if (!scheduled) void store.refreshArtifacts(threadId);
  }, [store, threadId, paths, scheduled, reloads]);

  useEffect(() => {
    let wanted = true;
    const keepDisplay = () => {};
    native
      .assistantFileInfo(paths)
      .then((read) => wanted && setFacts(Object.fromEntries(read.map((it) => [it.path, it]))), keepDisplay);
    native.artifactVersions(paths).then((read) => wanted && setVersions(read), keepDisplay);
    return () => void (wanted = false);
  }, [paths, marks, busy, reloads]);

  return { facts, versions, reload };
}

export function useMarkingSeen(threadId: string) {
  const store = useAssistantStore();
  const unseen = useAssistant((state) => artifactsUnseen(state, threadId));
  const watched = useSyncExternalStore(onAttentionChange, windowIsWatched);
  useEffect(() => {
    if (unseen === 0 || !watched) return;
    const timer = setTimeout(() => store.markArtifactsSeen(threadId), SEEN_AFTER_MS);
    return () => clearTimeout(timer);
  }, [store, threadId, unseen, watched]);
}
