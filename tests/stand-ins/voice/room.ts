// A sound server of its own, whose microphone hears whatever is played into it.
import { spawn, type ChildProcess } from 'node:child_process';
import { once } from 'node:events';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { output } from '../../harness/system.ts';
import { waitUntil } from '../../harness/wait.ts';

export const SAMPLE_RATE = 16_000;

const sound = (seconds: number, sample: () => number) =>
  Buffer.from(Float32Array.from({ length: seconds * SAMPLE_RATE }, sample).buffer);

/** What the tiny model takes for a word. */
export const burst = (seconds: number) => sound(seconds, () => Math.random() - 0.5);
export const pause = (seconds: number) => sound(seconds, () => 0);

export class Room {
  readonly #folder = mkdtempSync(join(tmpdir(), 'zelvik-room-'));
  /** The value of PULSE_SERVER for a program that is to listen here. */
  readonly address = `unix:${this.#folder}/socket`;
  readonly #env = { PATH: process.env.PATH, HOME: this.#folder, PULSE_SERVER: this.address };
  readonly #server: ChildProcess;
  readonly #ended: Promise<unknown>;

  private constructor() {
    const options = ['-n', '--exit-idle-time=-1', '--use-pid-file=no', '--disable-shm'];
    const modules = [
      'module-null-sink rate=44100 norewinds=1',
      `module-native-protocol-unix auth-anonymous=1 socket=${this.#folder}/socket`,
    ];
    const env = { ...this.#env, PULSE_RUNTIME_PATH: this.#folder, DBUS_SESSION_BUS_ADDRESS: 'disabled:' };
    this.#server = spawn('pulseaudio', [...options, ...modules.flatMap((module) => ['-L', module])], {
      env,
      stdio: 'ignore',
    });
    this.#ended = once(this.#server, 'exit');
  }

  static async open(): Promise<Room> {
    const room = new Room();
    await waitUntil('the sound server', () => room.#control('info'));
    return room;
  }

  /** Resolves when all of it has been played. */
  async play(...sounds: Buffer[]) {
    const format = ['--format=float32le', `--rate=${SAMPLE_RATE}`, '--channels=1'];
    const player = spawn('pacat', format, { env: this.#env, stdio: ['pipe', 'ignore', 'ignore'] });
    player.stdin.on('error', () => {}).end(Buffer.concat(sounds)); // The room may close meanwhile.
    await once(player, 'exit');
  }

  /** Whether any program has the microphone open. */
  async isHeard(): Promise<boolean> {
    return (await this.#control('list', 'short', 'source-outputs')) !== '';
  }

  async unplug() {
    await this.#control('unload-module', 'module-null-sink');
  }

  async close() {
    this.#server.kill();
    await this.#ended;
    rmSync(this.#folder, { recursive: true, force: true });
  }

  #control(...args: string[]) {
    return output('pactl', args, this.#env);
  }
}
