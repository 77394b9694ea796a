// The main window's end of the phone protocol. A phone sends {q, m, p} and is answered {r, ok} or
// {r, err}; what changes in the store is pushed to it as {ev, p}.
import type { Core } from '../../assistant/core';
import { events, native } from '../../bridge';
import { errorText } from '../../lib/errors';
import { asRecord } from '../../lib/json';
import { createMethods, type Methods } from './methods';
import { PhoneView } from './view';

/** A phone that missed something asks again. */
const post = (phone: string, message: object) => void native.remoteSend(phone, message).catch(() => {});

async function answer(methods: Methods, view: PhoneView, method: string, parameters: unknown) {
  try {
    const run = Object.hasOwn(methods, method) && methods[method];
    if (!run) throw new Error(`电脑上的 Zelvik 不认识这个请求（${method}），可能需要更新`);
    return { ok: (await run(asRecord(parameters), view)) ?? null };
  } catch (error) {
    return { err: errorText(error) };
  }
}

export function servePhones(core: Core) {
  const methods = createMethods(core);
  const views = new Map<string, PhoneView>();

  function viewOf(phone: string): PhoneView {
    const view = views.get(phone) ?? new PhoneView(core, (push) => post(phone, push));
    views.set(phone, view);
    return view;
  }

  function drop(phone: string) {
    views.get(phone)?.cancelFlush();
    views.delete(phone);
  }

  async function onMessage({ phone, msg }: { phone: string; msg: unknown }) {
    const { q, m, p } = asRecord(msg);
    if (typeof q !== 'string' || typeof m !== 'string') return;
    post(phone, { r: q, ...(await answer(methods, viewOf(phone), m, p)) });
  }

  function onSession({ phone, up }: { phone: string; up: boolean }) {
    drop(phone);
    if (up) viewOf(phone);
  }

  const noteChange = () => views.forEach((view) => view.noteChange());

  core.on('opened', () => {
    core.untilClosing(events.remoteMessage.listen(onMessage));
    core.untilClosing(events.remoteSession.listen(onSession));
    core.untilClosing(events.remoteTick.listen(() => views.forEach((view) => view.tick())));
    core.untilClosing(core.subscribe(noteChange));
  });
  core.on('itemStreamed', noteChange);
  core.on('closing', () => [...views.keys()].forEach(drop));
}
