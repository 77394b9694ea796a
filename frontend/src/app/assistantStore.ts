// Makes the main window's store whole with its modules. They are loaded once the workspace is in the
// document: the first screen needs only the base (assistantBase.ts).
import { createArtifacts } from '../artifacts/operations';
import { createExperts } from '../experts/operations';
import { saveExpertTool } from '../experts/tool';
import { writeStored } from '../lib/storage';
import { servePhones } from '../phone/remote/bridge';
import { hostSessionWindows } from '../sessions/host';
import { dataTool } from '../sites/dataTool';
import { createSites } from '../sites/operations';
import { publishTool } from '../sites/publishTool';
import { createTasks } from '../tasks/engine';
import { scheduleTaskTool } from '../tasks/tool';
import { createAttachments } from '../assistant/attachments';
import { createCompaction } from '../assistant/compaction';
import { createComposer, type Choices } from '../assistant/composer';
import { createConnection } from '../assistant/connection';
import type { Core, CoreBase } from '../assistant/core';
import { createDesktopStop } from '../assistant/desktopStop';
import { followLiveView } from '../assistant/liveView';
import { createModels } from '../assistant/models';
import { markPhoneMessages } from '../assistant/phoneMarks';
import { STORAGE } from '../assistant/preferences';
import { createProjects } from '../assistant/projects';
import { createQuestions } from '../assistant/questions/queue';
import type { ViewOperations } from '../assistant/store';
import { createThreads } from '../assistant/threads';
import { createTranscript } from '../assistant/transcript';
import { createTurns } from '../assistant/turns';
import { askUserTool } from '../assistant/tools/askUser';
import type { ModelTool } from '../assistant/tools/tool';
import { createAssistantBase } from './assistantBase';

/** In the order that the model is given them. */
const MODEL_TOOLS: readonly ModelTool[] = [
  scheduleTaskTool,
  saveExpertTool,
  askUserTool,
  publishTool,
  dataTool,
];

const createView = (core: Core): ViewOperations => ({
  setDebug(debug) {
    core.patch({ debug });
    writeStored(STORAGE.debug, debug ? '1' : '0');
  },
  openPalette: () => core.patch({ paletteOpen: true }),
  closePalette: () => core.patch({ paletteOpen: false }),
});

/** The model is not kept: each run begins with the one that the settings name. */
function rememberChoices({ effort, mode }: Choices) {
  writeStored(STORAGE.effort, effort);
  writeStored(STORAGE.mode, mode);
}

/**
 * What a module may use of the store while it is being made: it may read the snapshot and listen, but
 * neither change anything nor call another module, which may not be there yet.
 */
const WHILE_MADE = new Set<PropertyKey>([
  'get',
  'thread',
  'subscribe',
  'on',
  'agent',
  'untilClosing',
  'streams',
  'tools',
]);

/**
 * The store as its modules are given it. They call one another through it, so it must be whole before
 * any of them runs: until `whole` is called, anything but WHILE_MADE fails at once.
 */
export function madeFrom(core: Core) {
  let made = false;
  const guarded = new Proxy(core, {
    get(target, key, receiver) {
      if (!made && !WHILE_MADE.has(key)) {
        throw new Error(`The assistant store's ${String(key)} was used while the store was being made`);
      }
      return Reflect.get(target, key, receiver);
    },
  });
  return { guarded, whole: () => void (made = true) };
}

/** Gives the base its modules, once. */
export function completeAssistantStore(core: Core): void {
  const { guarded, whole } = madeFrom(core);
  Object.assign(core, {
    tools: MODEL_TOOLS,
    ...createConnection(guarded),
    ...createProjects(guarded),
    ...createModels(guarded),
    ...createThreads(guarded),
    ...createTranscript(guarded),
    ...createTurns(guarded),
    ...createCompaction(guarded),
    ...createQuestions(guarded),
    ...createDesktopStop(guarded),
    ...createComposer(guarded, rememberChoices),
    ...createAttachments(guarded),
    ...createArtifacts(guarded),
    ...createSites(guarded),
    ...createExperts(guarded),
    ...createView(guarded),
    ...createTasks(guarded),
  } satisfies Omit<Core, keyof CoreBase> & Pick<CoreBase, 'tools'>);

  followLiveView(guarded);
  markPhoneMessages(guarded);
  hostSessionWindows(guarded);
  servePhones(guarded);
  whole();
}

/** The store with all its modules at once. */
export function createAssistantStore(): Core {
  const { store, complete } = createAssistantBase();
  complete(completeAssistantStore);
  return store;
}
