// The model's tool `ask_user`: its card while it waits, and the line that it leaves behind.
import { MessageCircleQuestion } from 'lucide-react';
import { useState } from 'react';
import { useAssistantStore } from '../../assistant/context';
import { toolResultText, type DynamicToolCall } from '../../assistant/items';
import type { Question } from '../../assistant/state';
import {
  ANSWER_LEAD,
  choiceResult,
  isAnswered,
  NOBODY_THERE,
  readChoiceQuestions,
  SKIPPED,
  type ChoiceAnswer,
} from '../../assistant/tools/askUser';
import { toolSuccess } from '../../assistant/tools/tool';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { Form } from '../../ui/Form';
import { TextInput } from '../../ui/Input';
import { Options } from './Options';
import styles from './questions.module.css';

export function ChoiceCard({ question }: { question: Question }) {
  const store = useAssistantStore();
  const questions = readChoiceQuestions(question.params.arguments);
  const [answers, setAnswers] = useState(() =>
    questions.map((): ChoiceAnswer => ({ picked: [], other: '' })),
  );
  return (
    <Form onSubmit={() => store.answer(question, choiceResult(questions, answers))}>
      <Card
        tone="attention"
        icon={MessageCircleQuestion}
        title="助手想问你"
        actions={
          <>
            <Button onClick={() => store.answer(question, toolSuccess(SKIPPED))}>跳过</Button>
            <Button type="submit" variant="primary" disabled={!answers.every(isAnswered)}>
              提交
            </Button>
          </>
        }
      >
        {questions.map((asked, index) => {
          const answer = answers[index]!;
          const change = (fields: Partial<ChoiceAnswer>) =>
            setAnswers(answers.with(index, { ...answer, ...fields }));
          return (
            <Options key={index} {...asked} picked={answer.picked} onPick={(picked) => change({ picked })}>
              <TextInput
                aria-label="其他"
                placeholder="其他（自己写）"
                value={answer.other}
                onChange={(event) => change({ other: event.target.value })}
              />
            </Options>
          );
        })}
      </Card>
    </Form>
  );
}

const UNANSWERED = new Map([
  [SKIPPED, '跳过了这个问题，让助手自己拿主意'],
  [NOBODY_THERE, '定时运行时没人在，助手自己拿了主意'],
]);

export function ChoiceResult({ call }: { call: DynamicToolCall }) {
  const result = toolResultText(call);
  const text = result.startsWith(ANSWER_LEAD)
    ? `你选了 ${result.slice(ANSWER_LEAD.length).trim()}`
    : UNANSWERED.get(result);
  return (
    text && (
      <p className={styles.chosen}>
        <MessageCircleQuestion />
        {text}
      </p>
    )
  );
}
