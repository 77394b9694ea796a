// Turning the option that was pressed on a phone, and what was typed there, into the agent's answer.
import type { Core } from '../../assistant/core';
import type { ServerRequestParams } from '../../assistant/protocol';
import { choose, userInputAnswer } from '../../assistant/questions/describe';
import { formAnswer, formFields, missingFields, type FormField } from '../../assistant/questions/form';
import {
  choiceResult,
  isAnswered,
  readChoiceQuestions,
  readTypedAnswer,
  SKIPPED,
} from '../../assistant/tools/askUser';
import { toolSuccess } from '../../assistant/tools/tool';
import { asRecord, asText } from '../../lib/json';
import { mapValues } from '../../lib/records';
import type { Asked } from './methods';
import { cardOf, YES } from './questions';

/** By the id of the prompt. */
type Typed = Record<string, string>;

function fieldValue({ type, options }: FormField, text: string): string {
  if (type === 'boolean') return String(text === YES);
  return options.find(({ label }) => label === text)?.value ?? text;
}

function filledForm(params: ServerRequestParams, typed: Typed) {
  const fields = formFields(params);
  const values = Object.fromEntries(
    fields.map((field) => [field.key, fieldValue(field, asText(typed[field.key]))]),
  );
  const missing = missingFields(fields, values).map(({ label }) => label);
  if (missing.length > 0) throw new Error(`还没填：${missing.join('、')}`);
  return formAnswer(params, values);
}

function pickedOptions(args: unknown, typed: Typed) {
  const questions = readChoiceQuestions(args);
  const answers = questions.map((question, index) => {
    const text = typed[`q${index}`]?.trim() ?? '';
    const option = question.options.findIndex(({ label }) => label === text);
    if (option >= 0) return { picked: [option], other: '' };
    return question.multiple ? readTypedAnswer(question, text) : { picked: [], other: text };
  });
  return answers.some(isAnswered) ? choiceResult(questions, answers) : toolSuccess(SKIPPED);
}

export async function answerQuestion(core: Core, asked: Asked) {
  const question = core.thread(asText(asked.thread)).asks.find(({ key }) => key === Number(asked.key));
  if (!question) throw new Error('这个请求已经处理过了');
  if (core.get().publishing.includes(question.key)) throw new Error('已经开始了，等它做完');
  const choice = cardOf(question).choices.find(({ id }) => id === asked.option);
  if (!choice) throw new Error('不认识这个选项');

  const { params } = question;
  const typed = mapValues(asRecord(asked.answers), asText);
  if (choice.result || choice.allowsTool) choose(core, question, choice);
  else if (choice.id === 'publish') void core.publishAsk(question);
  else if (choice.id === 'fill') core.answer(question, await filledForm(params, typed));
  else if (params.tool === 'ask_user') core.answer(question, pickedOptions(params.arguments, typed));
  else core.answer(question, userInputAnswer(params, typed));
}
