// The dictation of scripts/run: the real library with a tiny model, and a voice for a machine without sound.
import { setTimeout as sleep } from 'node:timers/promises';
import { closing } from '../harness/cleanup.ts';
import type { Home } from '../harness/home.ts';
import type { AccountServer } from '../stand-ins/account/server.ts';
import { publishVoice } from '../stand-ins/voice/component.ts';
import { burst, pause, Room } from '../stand-ins/voice/room.ts';

const POLL_MS = 500;

async function speakToEachListener(room: Room) {
  for (let wasHeard = false; ; await sleep(POLL_MS)) {
    const heard = await room.isHeard();
    if (heard && !wasHeard) await room.play(burst(1), pause(1), burst(0.5), pause(0.5), burst(0.5));
    wasHeard = heard;
  }
}

export async function setUpVoice(home: Home, server: AccountServer) {
  await publishVoice(server);
  console.log('Dictation runs the real speech library with a stand-in model: any sound is "你好" to it.');
  if (!process.env.ZELVIK_NO_SOUND_SERVER) return;

  const room = closing(await Room.open());
  home.env.PULSE_SERVER = room.address;
  speakToEachListener(room).catch(() => {}); // It ends with the room.
  console.log('This machine has no sound server, so a stand-in microphone says three words each time.');
}
