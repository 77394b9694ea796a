// Session windows, pins and the wake timer in the Windows program.
import fs from 'node:fs';
import { expect, test } from 'vitest';
import { Machine } from './machine.ts';
import { launch, pageOf } from './program.ts';
import { closeWith, windowTitled } from './screen.ts';

test('a pinned shortcut opens a session window with an identity of its own', async () => {
  const machine = await Machine.withZelvik();
  const { page, runtime } = await launch(machine, '--minimized');
  const logs = machine.host(machine.dataDir, 'codex\\sessions\\2027\\01\\05');
  fs.mkdirSync(logs, { recursive: true });
  fs.writeFileSync(`${logs}/rollout-2027-01-05T09-00-00-abc.jsonl`, '');
  const png = fs.readFileSync('frontend/public/icon.png', 'base64');

  const shortcut = await page.invoke<string>('session_pin', { threadId: 'abc', name: 'Report: 3/4', png });
  expect(shortcut).toBe(`${machine.profile}\\Desktop\\Report 3 4.lnk`);
  // Wine cannot follow a shortcut into a Chinese folder, so the test does what it says.
  expect(fs.readFileSync(machine.host(shortcut), 'latin1').replaceAll('\0', '')).toContain('--session abc');
  expect(await machine.run(machine.program, '--session', 'abc')).toBe(0);
  const session = await pageOf(runtime, 'session-abc');
  await expect.poll(() => session.state.IsVisible).toBe(true);

  await session.invoke('session_identity', { title: 'Report', png });
  await windowTitled('Report');
  expect(machine.log()).not.toContain('session window app id');

  const closed = await page.record<string>('session://closed');
  await closeWith('Report', 'alt+F4');
  await expect.poll(closed).toEqual(['session-abc']);

  const at = Math.floor(Date.now() / 1000) + 3600;
  const wake = await page.invoke<{ reason: string | null }>('assistant_wake_at', { at });
  expect([null, 'no_resume']).toContain(wake.reason);
});
