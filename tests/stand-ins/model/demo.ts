// The turns that the stand-in model shows off when somebody tries the program out by hand.
import type { ModelService } from './server.ts';
import { askToRun, callTool, run, say, think, writeFile, type Step } from './steps.ts';

const type = (text: string) => say(text, { deltasPerSecond: 60, charactersPerDelta: 3 });

const REPORT = `# 本周小结

这是一段**演示用**的回答，看看排版：

| 事项 | 进度 | 用时 |
|:--|:-:|--:|
| 整理发票 | 完成 | 2 小时 |
| 写季度报告 | 一半 | 5 小时 |

1. 先把数据汇总到一张表
2. 再按月份画图

> 引用、\`行内代码\` 和代码块也都可以。

\`\`\`python
print(sum([2, 5]))
\`\`\``;

const PAGE = '<!doctype html><meta charset="utf-8"><title>你好</title><h1>你好，Zelvik</h1>';

const DAILY_TASK = {
  action: 'create',
  name: '每日小结',
  prompt: '把今天做的事写成小结',
  schedule: { type: 'daily', times: ['18:00'] },
};

const SIGN_UP_PAGE = `${PAGE}
<form method="post" action="/_api/data/报名"><input name="姓名"><button>报名</button></form>`;

const SIGN_IN = {
  message: '请登录示例商城（随便填，这是本机上的演示网站）',
  fields: [
    { label: '账号', target: 'input[name=account]' },
    { label: '密码', target: 'input[name=password]', secret: true },
  ],
  submit: 'button',
};

/** `siteUrl` is that of the stand-in sign-in site. */
export function scriptDemo(model: ModelService, siteUrl: string) {
  const turns: [cue: string, shows: string, steps: Step[]][] = [
    ['小结', '一段带表格和代码的回答', [think('把这周的事排个表'), type(REPORT)]],
    [
      '命令',
      '运行命令，其中一条要批准（先把档位换成「先问我」）',
      [run('ls'), askToRun('uname -a', '想看看这台电脑的系统版本'), type('两条命令都处理完了。')],
    ],
    ['网页', '写一个文件', [writeFile('你好.html', PAGE), type('做好了：[你好.html](你好.html)')]],
    [
      '发布',
      '做一个报名页，请你确认后发布',
      [
        writeFile('报名/index.html', SIGN_UP_PAGE),
        callTool('publish_web', { folder: '报名' }),
        type('这一步结束了。发布了的话，终端里有能在本机打开的地址。'),
      ],
    ],
    [
      '数据',
      '读报名页收到的数据',
      [callTool('web_data', { collection: '报名' }), say((turn) => turn.results.join())],
    ],
    [
      '登录',
      '打开浏览器，在对话里向你要密码',
      [
        callTool('playwright/browser_navigate', { url: siteUrl }),
        callTool('playwright/browser_ask_user', SIGN_IN),
        type('这一步结束了。你填的密码只会进网页，不会发给我。'),
      ],
    ],
    [
      '提醒',
      '请你确认一个定时任务',
      [callTool('schedule_task', DAILY_TASK), type('请在卡片上确认。建好以后可以点开它「立即运行」。')],
    ],
    [
      '专家',
      '把这个会话存成一位专家（先聊上几句）',
      [callTool('save_expert', { action: 'create' }), say((turn) => turn.results.join())],
    ],
    [
      '画',
      '生成一张图片',
      [callTool('imagegen/generate_image', { prompt: '日落' }), type('画好了（替身只会画这一张）。')],
    ],
  ];

  for (const [cue, , steps] of turns) model.script(cue, steps);
  model.authoring.pace = { deltasPerSecond: 20, charactersPerDelta: 3 };
  model.unscripted = [
    type(
      [
        '我是本机上的**替身模型**，不是真的 AI，只会照剧本演这几段。发一句带下面这些词的话试试：\n',
        ...turns.map(([cue, shows]) => `- **${cue}**：${shows}`),
        '\n想用真的模型，在「设置 › 助手」里填上你自己的 API 地址和 Key。',
      ].join('\n'),
    ),
  ];
}
