// A message from a phone, on its way into a thread.
import type { Core } from '../../assistant/core';
import { APPROVAL_MODES } from '../../assistant/modes';
import { defaultFolder, effortsOf } from '../../assistant/selectors';
import type { AssistantState, Attachment } from '../../assistant/state';
import { native } from '../../bridge';
import { asArray, asRecord, asText, oneOf } from '../../lib/json';
import { head } from './cut';
import type { Asked } from './methods';
import { requireKnownThread, untilReady } from './ready';

const MAX_TEXT_LENGTH = 50_000;
const MAX_PICTURES = 6;
/** In base64. Six of these are also the most that a message may hold. */
const MAX_PICTURE_LENGTH = 3_000_000;
const PICTURE_EXTENSIONS = ['png', 'jpg', 'jpeg', 'gif', 'webp', 'heic'];

const CLIENT_ID_LENGTH = 64;
const MAX_CLIENT_IDS = 100;
const CLIENT_ID_LIFE_MS = 10 * 60_000;

function readPicture(image: unknown) {
  const { b64, ext } = asRecord(image);
  const data = asText(b64);
  if (data.length > MAX_PICTURE_LENGTH) throw new Error('图片太大了，少发几张或者换小一点的');
  if (!data) throw new Error('图片是空的');
  return { data, ext: oneOf(PICTURE_EXTENSIONS, asText(ext).toLowerCase()) ?? 'jpg' };
}

/** Every picture is checked before the first is written. */
async function savePictures(images: unknown): Promise<Attachment[]> {
  const attachments: Attachment[] = [];
  for (const { data, ext } of asArray(images).slice(0, MAX_PICTURES).map(readPicture)) {
    attachments.push({ path: await native.assistantSaveImage(data, ext), kind: 'image', size: 0 });
  }
  return attachments;
}

/** What the phone chose, where the desktop offers it too; else the desktop's own choice. */
function choicesOf(state: AssistantState, asked: Asked) {
  const offered = state.models.length === 0 ? asText(asked.model) : oneOf(state.models, asked.model);
  const model = offered || state.model;
  return {
    skill: state.skills.find(({ slug }) => slug === asked.expert) ?? null,
    cwd: oneOf(state.projects, asked.cwd) || state.draftCwd || defaultFolder(state),
    mode: oneOf(APPROVAL_MODES, asked.mode) ?? state.mode,
    model,
    effort: oneOf(effortsOf(state, model), asked.effort) ?? state.effort,
  };
}

async function send(core: Core, asked: Asked) {
  await untilReady(core);
  const text = head(asText(asked.text).trim(), MAX_TEXT_LENGTH);
  const attachments = await savePictures(asked.images);
  if (!text && attachments.length === 0) throw new Error('没有要发的内容');
  const threadId = asText(asked.thread) || null;
  if (threadId !== null) requireKnownThread(core, threadId);
  const choices = choicesOf(core.get(), asked);
  return { thread: await core.sendTo({ threadId, text, attachments, ...choices, origin: 'phone' }) };
}

/** A phone that got no answer sends again under the same `cid`, and is given the first outcome. */
export function createSender(core: Core) {
  const recent = new Map<string, { at: number; result: Promise<object> }>();
  return (asked: Asked) => {
    const cid = asText(asked.cid).slice(0, CLIENT_ID_LENGTH);
    if (!cid) return send(core, asked);
    for (const [id, { at }] of recent) if (Date.now() - at > CLIENT_ID_LIFE_MS) recent.delete(id);
    const known = recent.get(cid);
    if (known) return known.result;

    const result = send(core, asked);
    recent.set(cid, { at: Date.now(), result });
    result.catch(() => recent.delete(cid));
    if (recent.size > MAX_CLIENT_IDS) recent.delete(recent.keys().next().value!);
    return result;
  };
}
