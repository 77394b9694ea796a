import fs from 'node:fs';
import { join } from 'node:path';
import { expect, test } from 'vitest';
import type { FileFacts } from '../../frontend/src/bridge/files.ts';
import { png } from '../stand-ins/lib/png.ts';
import { Machine } from './machine.ts';
import { launch } from './program.ts';

test('a file behind a drive letter that is mapped to a share is neither looked at, read nor opened', async () => {
  const machine = await Machine.withZelvik();
  // The same picture on a share's letter and on a disk's, so that only the letter's type differs.
  const folders = await machine.mapDrives({ 'm:': 'network', 'n:': 'hd' });
  for (const folder of Object.values(folders)) fs.writeFileSync(join(folder, '季度 报告.png'), png());
  const { page } = await launch(machine, '--minimized');

  const paths = [
    'N:\\季度 报告.png',
    'm:/季度 报告.png',
    'M:季度 报告.png',
    '\\\\?\\M:\\季度 报告.png',
    '\\\\.\\N:\\..\\M:\\季度 报告.png',
  ];
  const facts = await page.invoke<FileFacts[]>('assistant_file_info', { paths });
  expect(facts.map(({ kind }) => kind)).toEqual(['image', 'denied', 'denied', 'denied', 'denied']);

  await page.invoke('assistant_read_image', { path: paths[0] });
  await expect(page.invoke('assistant_read_image', { path: paths[1] })).rejects.toThrow('不读网络上的文件');
  await expect(page.invoke('assistant_open_path', { path: paths[1], reveal: false })).rejects.toThrow(
    '不打开网络上的文件',
  );
});
