// What a question says and what each of its buttons answers, for the chat's cards and for phones.
import { baseName } from '../../lib/paths';
import { describeForApproval } from '../commandWords';
import type { ServerRequestParams } from '../protocol';
import type { Question, ThreadState } from '../state';
import type { QuestionOperations } from '../store';
import { serverLabel, toolLabel } from '../toolLabels';
import { TOOL_CALL } from '../tools/tool';
import { accept, askMeta, DECLINE, ELICITATION, toolNamedIn } from './elicitation';
import { formFields } from './form';

export interface Choice {
  id: string;
  label: string;
  tone?: 'primary' | 'deny';
  hint?: string;
  /** Absent where the answer is made of what the user typed: see `formAnswer` and `userInputAnswer`. */
  result?: object;
  /** The tool is not asked about again in this thread. */
  allowsTool?: boolean;
}

export interface QuestionView {
  kind:
    | 'command'
    | 'fileChange'
    | 'permissions'
    | 'userInput'
    | 'olderApproval'
    | 'takeover'
    | 'qr'
    | 'act'
    | 'form'
    | 'toolConfirmation'
    /** A call of `params.tool`, which has a card of its own. */
    | 'modelTool'
    | 'unknown';
  title: string;
  /** A line of plain words under the title. */
  note?: string;
  /** The raw command, or JSON, for those who want to see it. */
  detail?: string;
  choices: Choice[];
}

const indented = (value: unknown) => JSON.stringify(value, null, 2);
const commandText = ({ command }: ServerRequestParams) => [command ?? []].flat().join(' ');

const decisions = (again: Pick<Choice, 'label' | 'hint'>): Choice[] => [
  { id: 'accept', label: '允许', tone: 'primary', result: { decision: 'accept' } },
  { id: 'acceptForSession', ...again, result: { decision: 'acceptForSession' } },
  { id: 'decline', label: '拒绝', tone: 'deny', result: { decision: 'decline' } },
];

const yes = (label: string): Choice => ({ id: 'accept', label, tone: 'primary', result: accept() });
const no = (label: string): Choice => ({ id: 'decline', label, tone: 'deny', result: DECLINE });

export const olderDenial = (rejection: string) => ({ decision: { denied: { rejection } } });
export const NO_PERMISSIONS = { permissions: {}, scope: 'turn' };

const olderApproval = (title: string, detail: string): QuestionView => ({
  kind: 'olderApproval',
  title,
  detail,
  choices: [
    { id: 'approved', label: '允许', tone: 'primary', result: { decision: 'approved' } },
    { id: 'denied', label: '拒绝', tone: 'deny', result: olderDenial('用户拒绝') },
  ],
});

function toolConfirmation(params: ServerRequestParams): QuestionView {
  const server = params.serverName ?? '';
  const tool = toolNamedIn(params);
  if (!tool) {
    const title = `${serverLabel(server)} 需要确认`;
    return { kind: 'toolConfirmation', title, note: params.message, choices: [yes('允许'), no('拒绝')] };
  }
  const where =
    server === 'playwright'
      ? '用浏览器'
      : server === 'computer'
        ? '在桌面上'
        : `用「${serverLabel(server)}」`;
  return {
    kind: 'toolConfirmation',
    title: `允许助手${where}${toolLabel(tool)}？`,
    choices: [yes('允许'), { id: 'session', label: '本次会话都允许', allowsTool: true }, no('拒绝')],
  };
}

function elicitation(params: ServerRequestParams): QuestionView {
  const meta = askMeta(params);
  if (params._zelvikTakeover) {
    const choices = [yes('开始操作'), { ...no('先不用'), hint: '助手会换别的办法，或者来问你' }];
    return { kind: 'takeover', title: '允许助手操作这台电脑吗？', choices };
  }
  if (meta?.kind === 'qr') {
    const note = meta.place && `二维码来自 ${meta.place}`;
    return {
      kind: 'qr',
      title: params.message || '请用手机扫码',
      note,
      choices: [yes('扫好了'), no('不扫了')],
    };
  }
  if (meta?.kind === 'act') {
    const title = params.message || '请在浏览器里完成这一步';
    return {
      kind: 'act',
      title,
      note: meta.place && `在 ${meta.place}`,
      choices: [yes('我弄好了'), no('不弄了')],
    };
  }
  if (formFields(params).length === 0) return toolConfirmation(params);
  const fill: Choice = { id: 'fill', label: meta ? '填进去' : '提交', tone: 'primary' };
  return { kind: 'form', title: params.message || '请填写', note: meta?.place, choices: [fill, no('不填')] };
}

const VIEWS: Record<string, (params: ServerRequestParams) => QuestionView> = {
  'item/commandExecution/requestApproval': (params) => ({
    kind: 'command',
    title: `助手想${describeForApproval(commandText(params))}，允许吗？`,
    note: params.reason ?? undefined,
    detail: commandText(params),
    choices: decisions({
      label: '这条不用再问',
      hint: '之后再遇到一模一样的命令就不问了；换一条命令还是会问',
    }),
  }),
  'item/fileChange/requestApproval': ({ grantRoot }) => ({
    kind: 'fileChange',
    title: '助手想修改文件，允许吗？',
    note: grantRoot ? `涉及文件夹：${baseName(grantRoot)}` : undefined,
    choices: decisions({ label: '本次会话都允许' }),
  }),
  'item/permissions/requestApproval': ({ permissions, reason }) => ({
    kind: 'permissions',
    title: '助手需要更多权限，允许吗？',
    note: reason ?? undefined,
    detail: indented(permissions),
    choices: [
      { id: 'turn', label: '本轮允许', tone: 'primary', result: { permissions, scope: 'turn' } },
      { id: 'session', label: '本次会话允许', result: { permissions, scope: 'session' } },
      { id: 'deny', label: '拒绝', tone: 'deny', result: NO_PERMISSIONS },
    ],
  }),
  'item/tool/requestUserInput': () => ({
    kind: 'userInput',
    title: '助手想问你',
    choices: [{ id: 'answer', label: '回答', tone: 'primary' }],
  }),
  execCommandApproval: (params) => olderApproval('助手想运行命令，允许吗？', commandText(params)),
  applyPatchApproval: (params) => olderApproval('助手想修改文件，允许吗？', indented(params.fileChanges)),
  [ELICITATION]: elicitation,
  [TOOL_CALL]: ({ tool = '' }) => ({ kind: 'modelTool', title: tool, choices: [] }),
};

export const describeQuestion = ({ method, params }: Question): QuestionView =>
  VIEWS[method]?.(params) ?? {
    kind: 'unknown',
    title: method,
    detail: indented(params),
    choices: [{ id: 'close', label: '关闭', result: {} }],
  };

/** Presses a button that needs nothing typed. */
export function choose(store: QuestionOperations, question: Question, choice: Choice) {
  if (choice.allowsTool) store.allowToolForSession(question);
  else if (choice.result) store.answer(question, choice.result);
}

/** `typed` holds the chosen label or the typed text, by question id. */
export const userInputAnswer = ({ questions = [] }: ServerRequestParams, typed: Record<string, string>) => ({
  answers: Object.fromEntries(questions.map(({ id }) => [id, { answers: [typed[id] ?? ''] }])),
});

/** The path of the newest picture of a QR code or browser step; empty when there is none. */
export function askPicture({ params }: Question, qr: ThreadState['qr']): string {
  const meta = askMeta(params);
  return meta ? (qr[meta.ask]?.path ?? meta.picture) : '';
}
