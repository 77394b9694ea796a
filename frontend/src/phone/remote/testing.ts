// A phone for unit tests, talking to the main window's store on a scripted agent.
import type { Item } from '../../assistant/items';
import { settled, startAssistant } from '../../assistant/testing';

type Commands = Parameters<typeof startAssistant>[0];
type Sent = { phone: string; msg: { r?: string; ok?: never; err?: string; ev?: string; p?: object } };

export const said = (id: string, text: string): Item => ({ type: 'agentMessage', id, text });

/** Every thread of `histories` is listed, and works in /work/<its id>. */
export async function startPhone(histories: Record<string, Item[]> = { a: [] }, commands: Commands = {}) {
  const waiting = new Map<string | undefined, (answer: Sent['msg']) => void>();
  const pushes: Sent['msg'][] = [];
  const remote_send = ({ msg }: Sent) => {
    const overTheWire = JSON.parse(JSON.stringify(msg)) as Sent['msg'];
    return void (msg.ev ? pushes.push(overTheWire) : waiting.get(msg.r)?.(overTheWire));
  };
  const rows = Object.keys(histories).map((id) => ({
    id,
    name: null,
    preview: id,
    cwd: `/work/${id}`,
    updatedAt: 1,
  }));
  const assistant = await startAssistant(
    { remote_send, ...commands },
    {
      'thread/list': () => ({ data: rows }),
      'thread/resume': ({ threadId }) => ({ thread: { turns: [{ id: 'old', items: histories[threadId] }] } }),
    },
  );

  /** Rejects with the text of an `err` answer. */
  function call<Result = unknown>(m: string, p?: object): Promise<Result> {
    const q = `q${waiting.size}`;
    return new Promise((resolve, reject) => {
      waiting.set(q, ({ ok, err }) => (err === undefined ? resolve(ok as Result) : reject(new Error(err))));
      assistant.shell.deliver('remote://message', { phone: 'p', msg: { q, m, p } });
    });
  }

  assistant.shell.deliver('remote://session', { phone: 'p', up: true });
  await settled();
  const pushed = (ev: string) => pushes.filter((push) => push.ev === ev).map(({ p }) => p);
  return { ...assistant, call, pushed };
}
