// The agent's questions as a phone shows them. They are the chat's, reworded where the user would
// otherwise be taken to sit at the computer.
import type { ServerRequestParams } from '../../assistant/protocol';
import {
  askPicture,
  describeQuestion,
  type Choice,
  type QuestionView,
} from '../../assistant/questions/describe';
import { askMeta, type AskMeta } from '../../assistant/questions/elicitation';
import { formFields, type FormField } from '../../assistant/questions/form';
import type { Question, ThreadState } from '../../assistant/state';
import { readChoiceQuestions, SKIPPED, type ChoiceQuestion } from '../../assistant/tools/askUser';
import { toolFailure, toolSuccess } from '../../assistant/tools/tool';
import { readPublishCall } from '../../sites/publishTool';
import { CANCELLED } from '../../sites/results';
import { EMERGENCY_STOP } from '../../setup/permissions';

export const YES = '是';

interface Prompt {
  id: string;
  header: string;
  question: string;
  /** Null where the answer is typed. */
  options: { label: string; description?: string }[] | null;
  secret?: boolean;
}

export interface Card {
  title: string;
  reason: string | null;
  detail: string | null;
  choices: Choice[];
  questions?: Prompt[];
}

type Rewording = (params: ServerRequestParams, view: QuestionView) => Partial<Card>;

const withHint = (choices: Choice[], id: string, hint?: string) =>
  choices.map((choice) => (choice.id === id ? { ...choice, hint } : choice));

function formPrompt({ key, label, hint, type, options, secret }: FormField): Prompt {
  const labels = type === 'boolean' ? [YES, '否'] : options.map((option) => option.label);
  return {
    id: key,
    header: label,
    question: hint || label,
    options: labels.length > 0 ? labels.map((label) => ({ label })) : null,
    ...(secret && { secret }),
  };
}

function formReason({ place, submit }: AskMeta): string {
  const filling = `填好后助手直接填进${place && ` ${place} `}对应的输入框${submit && `，再点页面上的「${submit}」`}。`;
  if (!place) return filling;
  return filling + (submit ? '网站或按钮不对就点「不填」。' : '网站不对就点「不填」。');
}

function choicePrompt({ question, header, multiple, options }: ChoiceQuestion, index: number): Prompt {
  const prompt = { id: `q${index}`, header: header || `第 ${index + 1} 题` };
  if (!multiple) {
    const offered = options.map(({ label, description }) => ({ label, ...(description && { description }) }));
    return { ...prompt, question, options: offered };
  }
  const lines = options.map(
    ({ label, description }, at) => `${at + 1}. ${label}${description && `：${description}`}`,
  );
  return { ...prompt, question: [question, ...lines, '（可多选）'].join('\n'), options: null };
}

function askUserCard(args: unknown): Partial<Card> {
  const questions = readChoiceQuestions(args);
  const anyMultiple = questions.some(({ multiple }) => multiple);
  return {
    title: '助手想请你选一下',
    reason: anyMultiple ? '多选的题填编号，比如 1、3；都不合适就直接写想要什么。不想选可以跳过。' : null,
    questions: questions.map(choicePrompt),
    choices: [
      { id: 'answer', label: '提交', tone: 'primary' },
      { id: 'skip', label: '跳过', result: toolSuccess(SKIPPED) },
    ],
  };
}

function publishCard(args: unknown): Partial<Card> {
  const { action, folder, publicData } = readPublishCall(args);
  const choices = (label: string): Choice[] => [
    { id: 'publish', label, tone: 'primary' },
    { id: 'cancel', label: '取消', tone: 'deny', result: toolSuccess(CANCELLED) },
  ];
  if (action === 'unpublish') {
    const reason = '网页和收到的数据（报名、留言）都会删除，无法恢复。';
    return { title: '助手想删除这个会话的网站', reason, choices: choices('删除网站') };
  }
  const sets = publicData?.length ? `访客也能看的数据：${publicData.join('、')}。` : '';
  const reason = `拿到链接的人都能打开，不会被搜索引擎收录。${sets}`;
  return { title: '助手想发布网页', reason, detail: folder, choices: choices('发布网页') };
}

const REWORDINGS: Partial<Record<QuestionView['kind'], Rewording>> = {
  command: (_, { choices }) => ({
    choices: withHint(choices, 'acceptForSession', '之后遇到一模一样的命令就不问了；换一条命令还是会问'),
  }),
  fileChange: (_, { note }) => ({ detail: note ?? null }),
  toolConfirmation: (_, { note }) => ({ detail: note ?? null }),
  takeover: (_, { choices }) => ({
    title: '允许助手操作电脑吗？',
    reason: `助手会占用电脑的鼠标、键盘和当前窗口，电脑前的人先别动；在电脑上${EMERGENCY_STOP}。同意后，这个会话里不再问。`,
    choices: withHint(choices, 'decline'),
  }),
  qr: (params, { note }) => ({
    reason: [
      note && `${note}。`,
      '在电脑前就扫电脑上的；不在的话点开图片存到相册，再到要扫的 App 里「从相册选择」。',
      askMeta(params)?.app ? '扫好了点「扫好了」。' : '扫成功了这里会自己收起。',
    ].join(''),
  }),
  act(params) {
    const place = askMeta(params)?.place;
    return {
      title: params.message || '请在电脑上的浏览器里完成这一步',
      reason: `这一步要在电脑上助手打开的浏览器窗口里做${place ? `（${place}）` : ''}。做完了页面一变，这里会自己收起。`,
    };
  },
  form(params) {
    const meta = askMeta(params);
    return { questions: formFields(params).map(formPrompt), ...(meta && { reason: formReason(meta) }) };
  },
  userInput: ({ questions = [] }) => ({
    questions: questions.map(({ id, header, question, options, isSecret }) => ({
      id,
      header: header ?? '',
      question,
      options: options ?? null,
      ...(isSecret && { secret: true }),
    })),
  }),
  modelTool({ tool, arguments: args }) {
    if (tool === 'ask_user') return askUserCard(args);
    if (tool === 'publish_web') return publishCard(args);
    return { choices: [{ id: 'close', label: '关闭', result: toolFailure('用户关掉了这张卡片。') }] };
  },
};

export function cardOf(question: Question): Card {
  const view = describeQuestion(question);
  const { title, detail = null, choices } = view;
  const reason = question.params.reason ?? null;
  return { title, reason, detail, choices, ...REWORDINGS[view.kind]?.(question.params, view) };
}

export function phoneQuestion(question: Question, qr: ThreadState['qr']) {
  const { choices, ...card } = cardOf(question);
  const image = askMeta(question.params)?.kind === 'qr' && askPicture(question, qr);
  return {
    key: question.key,
    method: question.method,
    ...card,
    options: choices.map(({ id, label, tone, hint }) => ({ id, label, tone, hint })),
    ...(image && { image }),
  };
}
