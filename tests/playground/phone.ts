// The test phone of scripts/run, worked from the terminal. Its relay is part of the account server.
import { readFileSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { testRoot } from '../stand-ins/lib/tls.ts';
import { scanPicture, scanScreen } from '../stand-ins/phone/camera.ts';
import { TestPhone } from '../stand-ins/phone/phone.ts';

const HELP = `To pair the test phone, press the phone button in the sidebar and type here:
  pair                  scans the code on the screen (or: pair screenshot.png)
Then type its requests, each a method and its parameters:
  list
  send {"text": "你好"}
  open {"thread": "..."}
`;

export function setUpPhone() {
  const phone = new TestPhone('测试手机', readFileSync(testRoot().caFile));
  const show = (value: unknown) => console.dir(value, { depth: 6, maxStringLength: 400 });
  phone.on('push', show);

  async function pair(picture: string) {
    const { digits, verdict } = await phone.scan(await (picture ? scanPicture(picture) : scanScreen()));
    console.log(`The phone shows ${digits}.`);
    const outcome = await verdict;
    if (outcome.ok) await phone.connect();
    return outcome;
  }

  async function obey(line: string) {
    const [, word, rest = ''] = /^\s*(\S+)\s*(.*)/.exec(line) ?? [];
    if (!word) return;
    if (word === 'pair') return show(await pair(rest));
    if (!phone.session) await phone.connect();
    show(await phone.call(word, JSON.parse(rest || '{}')));
  }

  console.log(HELP);
  createInterface(process.stdin).on('line', (line) =>
    obey(line).catch((error) => console.log(String(error))),
  );
}
