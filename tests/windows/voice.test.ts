import { expect, test } from 'vitest';
import { closing } from '../harness/cleanup.ts';
import { waitUntil } from '../harness/wait.ts';
import { publishVoice, voiceFiles } from '../stand-ins/voice/component.ts';
import { burst, pause, Room } from '../stand-ins/voice/room.ts';
import { launchSignedIn } from './account.ts';
import { Machine } from './machine.ts';

test('WASAPI and the real DLL take a dictation, and the DLL can be deleted in the middle of the next', async () => {
  const room = closing(await Room.open());
  const machine = await Machine.withZelvik();
  machine.env.PULSE_SERVER = room.address;
  const { page, server } = await launchSignedIn(machine);
  await publishVoice(server, voiceFiles('win'));
  await page.invoke('voice_install');
  const texts = await page.record<{ serial: number }>('voice://text');
  const ends = await page.record('voice://ended');

  await page.invoke('voice_start');
  await room.play(burst(1.2), pause(1), burst(0.4));
  expect(await waitUntil('the end', () => ends()[0])).toEqual({
    serial: 1,
    text: expect.stringMatching(/^(你好){2,}$/), // Where a busy machine drops sound, a word becomes two.
    reason: 'done',
    error: null,
  });
  expect(await room.isHeard()).toBe(false);

  await page.invoke('voice_start');
  void room.play(burst(60));
  await waitUntil('a preview', () => texts().some(({ serial }) => serial === 2));
  await page.invoke('voice_remove');
  expect(machine.has(machine.dataDir, 'voice')).toBe(false);
  expect(await room.isHeard()).toBe(false);
});
