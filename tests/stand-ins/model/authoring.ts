// What the stand-in model answers when Zelvik itself, not the agent, asks it to write an expert.
import { must, USER_AGENT, type Call } from '../lib/call.ts';
import type { ModelRequest } from './request.ts';
import { say, type Pace, type Step } from './steps.ts';

const PEOPLE = [
  { name: '小周', look: '三十岁，短发，圆框眼镜，抱着一叠表格' },
  { name: '阿岚', look: '四十岁，盘发，灰色开衫，拿着红笔' },
  { name: '老程', look: '五十岁，平头，格子衬衫，端着茶缸' },
];

const META = {
  title: '周报整理',
  slug: 'weekly-report',
  summary: '把一周的零散记录整理成一份看得懂的周报',
  triggers: ['周报', '汇总', '本周工作'],
};

const method = (checks: string[]) => `---
name: personal
description: |
  何时激活：用户要写周报、汇总本周工作。
---
# ${META.title}
## 步骤
1. 先按项目分组，再按重要程度排序。
## 检查清单
${checks.map((check) => `- ${check}`).join('\n')}`;

export class Authoring {
  /** Every request so far. */
  readonly requests: ModelRequest[] = [];
  pace: Pace = {};
  readonly #queued: Step[][] = [];

  /** Plays the steps in place of the next answer: a cut, a stall, a text of the test's own. */
  next(...steps: Step[]) {
    this.#queued.push(steps);
  }

  stepsFor(call: Call, request: ModelRequest): Step[] {
    const { store, reasoning } = call.json(['model', 'input', 'stream', 'store', 'reasoning']);
    const wantsMethod = request.prompt.includes('<skill_md>');
    call.header('User-Agent', USER_AGENT);
    must(store === false, 'a conversation must not be stored');
    must(JSON.stringify(reasoning) === `{"effort":"${wantsMethod ? 'medium' : 'low'}"}`, 'the wrong effort');
    this.requests.push(request);
    return this.#queued.shift() ?? [say(answerTo(request.prompt), this.pace)];
  }
}

/** Follows the prompt as far as a stand-in can: no colleague's name is taken, and an update adds a check. */
function answerTo(prompt: string): string {
  const colleagues = /已经有这几位同事了.*/.exec(prompt)?.[0] ?? '';
  const person = PEOPLE.find(({ name }) => !colleagues.includes(name)) ?? PEOPLE[0];
  if (!prompt.includes('<skill_md>')) return JSON.stringify(person);

  const update = prompt.includes('<current_skill_md>');
  const checks = ['数字都要写单位', ...(update ? ['结论放在最前面'] : [])];
  const meta = JSON.stringify({ ...META, ...(update ? { name: '', look: '' } : person) });
  return `<skill_md>\n${method(checks)}\n</skill_md>\n\n<meta_json>\n${meta}\n</meta_json>`;
}
