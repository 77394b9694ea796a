// The voice component for tests and for trying the program out: the real library with a tiny model.
import { join } from 'node:path';
import type { ComponentFile } from '../account/components.ts';
import type { AccountServer } from '../account/server.ts';
import { fetchedFolder } from '../lib/fetched.ts';
import { tinyModel, tinyTokens } from './model.ts';

const LIBRARIES = {
  linux: ['libsherpa-onnx-c-api.so', 'libonnxruntime.so'],
  win: ['sherpa-onnx-c-api.dll', 'onnxruntime.dll'],
};

export function voiceFiles(system: keyof typeof LIBRARIES = 'linux'): ComponentFile[] {
  const folder = fetchedFolder('speech_folder', system);
  return [
    ...LIBRARIES[system].map((name) => ({ name, content: { path: join(folder, name) } })),
    { name: 'model.int8.onnx', content: tinyModel() },
    { name: 'tokens.txt', content: tinyTokens() },
  ];
}

export const publishVoice = (server: AccountServer, files = voiceFiles()) =>
  server.components.publish('voice', '1', files);
