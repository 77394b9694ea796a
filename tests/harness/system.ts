// Ports, programs and the build that is under test.
import { execFile } from 'node:child_process';
import { once } from 'node:events';
import { createServer, type AddressInfo } from 'node:net';
import { join } from 'node:path';
import { promisify } from 'node:util';

export const projectRoot = join(import.meta.dirname, '../..');

/** The CMake preset whose programs are run. */
export const buildFolder = join(projectRoot, 'build', process.env.ZELVIK_PRESET ?? 'linux');

export async function freePort(): Promise<number> {
  const server = createServer().listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address() as AddressInfo;
  await once(server.close(), 'close');
  return port;
}

/** Runs a program to its end and answers its trimmed output. Rejects unless it exits with 0. */
export async function output(program: string, args: string[], env = process.env): Promise<string> {
  return (await promisify(execFile)(program, args, { env })).stdout.trim();
}
