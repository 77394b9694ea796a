// The page's half of the bridge, run against a transport that records what it posts.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

const source = readFileSync(join(import.meta.dirname, 'bridge.js'), 'utf8');

interface Page {
  invoke(command: string, args?: object): Promise<unknown>;
}

/** Starts the bridge in a window of its own; `answer` replies to the posted call with that id. */
function startBridge(askedAtStart: string[]) {
  const posted: { id: string; command: string; json: string }[] = [];
  const transport = {
    receive: (_batch: unknown[]) => {},
    post: (text: string) => void posted.push(parse(text)),
  };
  const window: { __zelvikTransport: typeof transport; __ZELVIK__?: Page } = { __zelvikTransport: transport };
  new Function('window', `return (\n${source}\n);`)(window)('main', askedAtStart);
  const answer = (index: number, kind: 'resolve' | 'reject', value: unknown) =>
    transport.receive([[kind, Number(posted[index]!.id), value]]);
  return { page: window.__ZELVIK__!, posted, answer };
}

function parse(text: string) {
  const [head, command, json] = text.split('\n') as [string, string, string];
  return { id: head.split(' ')[0]!, command, json };
}

describe('commands asked as the page starts', () => {
  it('asks them at once, and gives the answer to the first call without arguments only', async () => {
    const { page, posted, answer } = startBridge(['get_status']);
    expect(posted.map(({ command, json }) => [command, json])).toEqual([['get_status', '{}']]);
    answer(0, 'resolve', { phase: 'idle' });

    // The page's typed calls always send an argument object.
    await expect(page.invoke('get_status', {})).resolves.toEqual({ phase: 'idle' });
    expect(posted).toHaveLength(1);
    const second = page.invoke('get_status');
    const withArguments = page.invoke('get_status', { full: true });
    expect(posted.map(({ command, json }) => [command, json]).slice(1)).toEqual([
      ['get_status', '{}'],
      ['get_status', '{"full":true}'],
    ]);
    answer(1, 'resolve', { phase: 'running' });
    answer(2, 'resolve', { phase: 'stopped' });
    await expect(second).resolves.toEqual({ phase: 'running' });
    await expect(withArguments).resolves.toEqual({ phase: 'stopped' });
  });

  it('passes a failure to the first caller, and reports none while nobody asked', async () => {
    const { page, answer } = startBridge(['get_status', 'list_nodes']);
    const unhandled: unknown[] = [];
    const onUnhandled = (reason: unknown) => unhandled.push(reason);
    process.on('unhandledRejection', onUnhandled);
    answer(0, 'reject', '读不到状态');
    answer(1, 'reject', '没有节点');
    await new Promise((resolve) => setTimeout(resolve, 10));
    process.off('unhandledRejection', onUnhandled);
    expect(unhandled).toEqual([]);
    await expect(page.invoke('get_status')).rejects.toBe('读不到状态');
  });

  it('asks nothing for a window that asks nothing at start', () => {
    expect(startBridge([]).posted).toEqual([]);
  });
});
