// The tool `ask_user`: the model lets the user pick among options on a card.
import { asArray, asRecord, asText } from '../../lib/json';
import { firstCharacters } from '../../lib/text';
import { ASK_THE_USER, toolSuccess, type ModelTool } from './tool';

const MAX_QUESTIONS = 4;
const MIN_OPTIONS = 2;
const MAX_OPTIONS = 6;
const MAX_LENGTHS = { question: 300, header: 12, label: 80, description: 200 };

export const ANSWER_LEAD = '用户的选择：';
export const SKIPPED = '用户跳过了这个问题，没有选。按你自己的判断继续，或者换个方式问。';
export const NOBODY_THERE =
  '这是定时运行，没人在电脑前回答。按你自己的判断选一个最稳妥的继续，并在结果里说明你替用户选了什么。';

export interface ChoiceQuestion {
  question: string;
  /** Empty when none was given, like an option's description. */
  header: string;
  multiple: boolean;
  options: { label: string; description: string }[];
}

export interface ChoiceAnswer {
  /** Indexes of options, from 0. */
  picked: number[];
  /** What the user wrote under "其他". */
  other: string;
}

const textOf = (fields: Record<string, unknown>, key: keyof typeof MAX_LENGTHS) =>
  firstCharacters(asText(fields[key]).trim(), MAX_LENGTHS[key]);

function readQuestion(value: unknown, index: number): ChoiceQuestion {
  const fields = asRecord(value);
  const question = textOf(fields, 'question');
  if (!question) throw new Error(`第 ${index + 1} 个问题没写 question。`);
  const given = asArray(fields.options);
  if (given.length < MIN_OPTIONS) throw new Error(`「${question}」至少要有 ${MIN_OPTIONS} 个选项。`);
  if (given.length > MAX_OPTIONS) throw new Error(`「${question}」的选项太多了，最多 ${MAX_OPTIONS} 个。`);

  const options: ChoiceQuestion['options'] = [];
  for (const entry of given) {
    const option = typeof entry === 'string' ? { label: entry } : asRecord(entry);
    const label = textOf(option, 'label');
    if (!label) throw new Error(`「${question}」有个选项没写 label。`);
    if (options.some((other) => other.label === label))
      throw new Error(`「${question}」有两个选项都叫「${label}」。`);
    options.push({ label, description: textOf(option, 'description') });
  }
  return { question, header: textOf(fields, 'header'), multiple: fields.multiple === true, options };
}

/** Throws the text for the model when the arguments are wrong. Those of a waiting call never are. */
export function readChoiceQuestions(args: unknown): ChoiceQuestion[] {
  const questions = asArray(asRecord(args).questions);
  if (questions.length === 0) throw new Error('参数不对：questions 要是一个非空数组。');
  if (questions.length > MAX_QUESTIONS)
    throw new Error(`一次最多问 ${MAX_QUESTIONS} 个问题，拆开问或者删掉一些。`);
  return questions.map(readQuestion);
}

export const isAnswered = (answer: ChoiceAnswer | undefined) =>
  Boolean(answer?.picked.length || answer?.other.trim());

export function choiceResult(questions: ChoiceQuestion[], answers: ChoiceAnswer[]) {
  const lines = questions.map(({ question, header, options }, index) => {
    const { picked = [], other = '' } = answers[index] ?? {};
    const parts = options.filter((_, option) => picked.includes(option)).map(({ label }) => label);
    if (other.trim()) parts.push(`其他：${other.trim()}`);
    const number = questions.length > 1 ? `${index + 1}. ` : '';
    return `${number}${header || question}：${parts.join('、') || '（没选，你自己定）'}`;
  });
  return toolSuccess([ANSWER_LEAD, ...lines].join('\n'));
}

/** Reads "1、3" or "13" as options, and anything else as the user's own words. */
export function readTypedAnswer({ options }: ChoiceQuestion, text: string): ChoiceAnswer {
  const numbers = /^[\d\s,，、;；和及]+$/.test(text) ? (text.match(/\d+/g) ?? []) : [];
  const digits = numbers.length === 1 ? [...numbers.join('')] : numbers;
  const picked = [...new Set(digits.map((digit) => Number(digit) - 1))];
  const valid = picked.length > 0 && picked.every((index) => index in options);
  return valid ? { picked, other: '' } : { picked: [], other: text.trim() };
}

export const askUserTool: ModelTool = {
  name: 'ask_user',
  description:
    '需要用户在几个选项里挑一个或几个时用它（选内容、选方案、选风格、选范围……），不要在回复里列编号让用户打字回复。界面会给用户一张能直接点选的卡片；每个问题用户都还能选「其他」自己写，所以选项里不用放「其他」「自定义」。调用后会一直等到用户选好，返回的就是用户的选择——拿到以后直接按选择往下做，不用再确认一遍，也不要在回复里把选项再列一遍。只在真需要用户拿主意时用，能自己判断的别问。一次最多 4 个问题，每个问题 2～6 个选项。',
  inputSchema: {
    type: 'object',
    required: ['questions'],
    properties: {
      questions: {
        type: 'array',
        minItems: 1,
        maxItems: MAX_QUESTIONS,
        items: {
          type: 'object',
          required: ['question', 'options'],
          properties: {
            question: { type: 'string', description: '完整的问题，比如「早报里想看哪些内容？」' },
            header: { type: 'string', description: '很短的标签，6 个字以内，比如「早报内容」' },
            multiple: {
              type: 'boolean',
              description: 'true：可以选好几个（多选）；false：只能选一个（单选）',
            },
            options: {
              type: 'array',
              minItems: MIN_OPTIONS,
              maxItems: MAX_OPTIONS,
              items: {
                type: 'object',
                required: ['label'],
                properties: {
                  label: { type: 'string', description: '选项名，简短，比如「自选股公告和财报」' },
                  description: { type: 'string', description: '一句话说明选它意味着什么' },
                },
              },
            },
          },
        },
      },
    },
  },
  call(_core, { args, unattended }) {
    readChoiceQuestions(args);
    return unattended ? toolSuccess(NOBODY_THERE) : ASK_THE_USER;
  },
};
