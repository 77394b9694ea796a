// The pictures that tool servers send while they operate a browser or the desktop.
import { events, type LiveFramePayload } from '../bridge';
import type { Core } from './core';
import type { LiveFrame } from './items';

/** What followLiveView uses of the store. */
type LiveViewCore = Pick<
  Core,
  | 'findItem'
  | 'finishAsk'
  | 'get'
  | 'on'
  | 'patchThread'
  | 'putItem'
  | 'showAskPicture'
  | 'thread'
  | 'untilClosing'
>;

export function followLiveView(core: LiveViewCore) {
  function takeFrame(threadId: string, payload: LiveFramePayload) {
    const { kind = 'browser', path, url = null, title = null, item: itemId = null } = payload;
    const others = core.thread(threadId).frames.filter((frame) => frame.kind !== kind);
    if (payload.closed) return core.patchThread(threadId, { frames: others });
    if (!path) return;

    const frame: LiveFrame = { kind, path, url, title, at: Date.now(), itemId };
    core.patchThread(threadId, { frames: [...others, frame] });
    const item = itemId === null ? undefined : core.findItem(threadId, itemId);
    if (item?.type === 'mcpToolCall') core.putItem(threadId, { ...item, frame });
  }

  function take(payload: LiveFramePayload) {
    const { type, thread, ask, path, message = null, url = null, title = null } = payload;
    if (!thread || !Object.hasOwn(core.get().threadStates, thread)) return;
    if (type === 'qr-done' && ask) core.finishAsk(thread, ask);
    else if (type === 'qr' && ask && path) core.showAskPicture(thread, ask, { path, message, url, title });
    else if (type === 'frame') takeFrame(thread, payload);
  }

  core.on('opened', () => core.untilClosing(events.assistantLiveFrame.listen(take)));
}
