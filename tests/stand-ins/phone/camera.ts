// The test phone's camera.
import { execFile } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);

/** The text of the QR code in a picture file. */
export async function scanPicture(file: string): Promise<string> {
  // On the screen a module is under three pixels wide, which is too few to be read every time.
  const enlarged = `${file}[300%]`;
  const { stdout } = await run('zbarimg', [
    '--quiet',
    '--raw',
    '--nodbus',
    '-Sdisable',
    '-Sqrcode.enable',
    enlarged,
  ]);
  return stdout.trim();
}

/** The text of the QR code that is on the X screen. */
export async function scanScreen(): Promise<string> {
  const folder = await mkdtemp(join(tmpdir(), 'zelvik-camera-'));
  const file = join(folder, 'screen.xwd');
  try {
    await run('xwd', ['-root', '-silent', '-out', file]);
    return await scanPicture(file);
  } finally {
    await rm(folder, { recursive: true });
  }
}
