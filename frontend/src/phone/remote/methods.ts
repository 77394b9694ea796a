// Everything that a phone may ask for.
import type { Core } from '../../assistant/core';
import { asText } from '../../lib/json';
import { until } from '../../lib/store';
import { answerQuestion } from './answers';
import { listArtifacts, readThumbnail } from './artifacts';
import { createFileReader } from './files';
import { readPicture } from './pictures';
import { createSender } from './send';
import { assistantSummary, phoneList } from './summaries';
import type { PhoneView } from './view';

const TURN_START_TIMEOUT_MS = 5000;

/** As the phone wrote them: check every member. */
export type Asked = Record<string, unknown>;
export type Methods = Record<string, (asked: Asked, view: PhoneView) => unknown>;

function systemName(): string {
  if (/Mac/.test(navigator.userAgent)) return 'mac';
  return /Windows/.test(navigator.userAgent) ? 'windows' : 'other';
}

async function interrupt(core: Core, thread: string) {
  const canStop = () => !core.thread(thread).busy || core.thread(thread).turnId !== null;
  if (!(await until(core, canStop, TURN_START_TIMEOUT_MS))) throw new Error('这一轮还没开始，稍后再停');
  await core.interruptThread(thread);
}

function failOnRefusal(refusal: string | null) {
  if (refusal !== null) throw new Error(refusal);
}

export const createMethods = (core: Core): Methods => ({
  hello: (_, view) => ({
    app: PRODUCT.version,
    os: systemName(),
    assistant: view.tell('assistant', assistantSummary(core.get())),
  }),
  list: (_, view) => view.tell('list', phoneList(core.get())),
  open: ({ thread }, view) => view.open(asText(thread)),
  close: ({ thread }, view) => view.close(asText(thread)),
  send: createSender(core),
  interrupt: ({ thread }) => interrupt(core, asText(thread)),
  answer: (asked) => answerQuestion(core, asked),
  image: (asked) => readPicture(core, asked),
  file: createFileReader(core),
  artifacts: ({ thread }) => listArtifacts(core, asText(thread)),
  'artifacts.thumb': (asked) => readThumbnail(core, asked),
  'artifacts.seen': ({ thread }) => core.markArtifactsSeen(asText(thread)),
  'tasks.run': ({ id }) => failOnRefusal(core.runTaskNow(asText(id), true)),
  'tasks.toggle': ({ id }) => failOnRefusal(core.toggleTask(asText(id), true)),
});
