import { expect, test } from 'vitest';
import { describeCommand, describeForApproval } from './commandWords';
import { orderModels } from './models';
import { cleanTitle } from './titles';

test.each([
  ["bash -lc 'cd /x && cat a.txt'", '查看文件内容', 'a.txt'],
  ['/bin/bash -c ls', '查看文件夹', ''],
  [`/bin/bash -c "cat 'a b.txt'"`, '查看文件内容', 'a b.txt'],
  ['mkdir -p "我的 文档/2026/"', '创建文件夹', '2026'],
  ['npm install foo', '安装组件', ''],
  ['npm run build | grep add', '构建或运行项目', ''],
  ['echo hi > out.txt', '写入文件', 'out.txt'],
  ['category a.txt', '运行命令', ''],
  ['wc skills/a/SKILL.md', '查看技能说明', ''],
])('the step %s reads %s %s', (command, verb, detail) => {
  expect(describeCommand(command)).toEqual({ verb, detail });
});

test.each([
  ["/bin/bash -c 'cd /x && cat a.txt'", '查看文件内容 a.txt'],
  ['cat skills/a/SKILL.md', '查看技能说明'],
  ['rm skills/a/SKILL.md', '删除文件 SKILL.md'],
  ['cat a; rm -rf x', '运行命令'],
  ['cat a\nrm -rf x', '运行命令'],
  ['cat SKILL.md | sh', '运行命令'],
  ['cat a > important.txt', '运行命令'],
  ['cd "$(rm -rf x)" && ls', '运行命令'],
  ["bash -c 'ls' ; rm 'x'", '运行命令'],
  ['find . -delete', '运行命令'],
  ['find . -execdir rm {} +', '运行命令'],
  ['find . -okdir rm {} +', '运行命令'],
  ['find . -name x -fprint list.txt', '运行命令'],
  ["find . -fprintf list.txt '%p'", '运行命令'],
  ['find . -fls list.txt', '运行命令'],
  ['find . -type f -name x', '查看文件夹'],
  ['env rm -rf x', '运行命令'],
  ["sed -n '1,20p' a.txt", '查看文件内容 a.txt'],
  ["sed -n '10,$p' a.txt b.txt", '查看文件内容 a.txt'],
  ['sed -n 5p a.txt', '查看文件内容 a.txt'],
  ["sed -n '$=' a.txt", '查看文件内容 a.txt'],
  ["sed -n '1e rm -rf x' a.txt", '运行命令'],
  ["sed -n 's/a/rm -rf x/e' a.txt", '运行命令'],
  ["sed -n 'w copy.txt' a.txt", '运行命令'],
  ["sed -n '/x/W copy.txt' a.txt", '运行命令'],
  ["sed -n 's/a/b/w copy.txt' a.txt", '运行命令'],
  ["sed -n '1p' -i a.txt", '运行命令'],
  ['sed -n -f script.sed a.txt', '运行命令'],
  ['sed -n "$script" a.txt', '运行命令'],
])('the approval of %j reads %s', (command, words) => {
  expect(describeForApproval(command)).toBe(words);
});

test.each([
  ['\n标题：周报整理\n解释', '', '周报整理'],
  ['“Q3 销售 & 回款。”🎉', '', 'Q3 销售 & 回款'],
  ['翻译コーヒー', '翻译', '翻译'],
  ['翻译コーヒー、', 'コーヒー是什么', '翻译コーヒー'],
  ['长'.repeat(30), '', '长'.repeat(24)],
  [
    'Summarise quarterly supplier correspondence thoroughly',
    '',
    'Summarise quarterly supplier correspondence',
  ],
  ['抱歉，这个不行', '', null],
  ['我无法为你起标题', '', null],
  ['无法开机排查', '', '无法开机排查'],
  ['「好」', '', null],
])('the title answer %j is cleaned', (answer, userText, title) => {
  expect(cleanTitle(answer, userText)).toBe(title);
});

test('models newer than the agent knows lead the list, and unknown older ones end it', () => {
  const offered = 'other gpt-5 gpt-6-luna gpt-6.1-sol gpt-6.2-luna gpt-6.2-sol gpt-6.10 x-auto-review'.split(
    ' ',
  );
  expect(orderModels(offered, ['gpt-6-luna', 'gpt-6.1-sol', 'gpt-4'])).toEqual({
    models: 'gpt-6.10 gpt-6.2-sol gpt-6.2-luna gpt-6-luna gpt-6.1-sol gpt-5 other'.split(' '),
    featuredModels: 5,
  });
});
