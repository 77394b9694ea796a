import { memo } from 'react';
import { useAssistant, useAssistantStore, useThread } from '../../assistant/context';
import { describeQuestion } from '../../assistant/questions/describe';
import type { Question } from '../../assistant/state';
import { Button } from '../../ui/Button';
import { ErrorBoundary } from '../../ui/ErrorBoundary';
import { TOOL_QUESTION_CARDS } from '../transcript/toolCards';
import { ApprovalCard, PictureCard, TakeoverCard } from './ApprovalCards';
import { FormCard } from './FormCard';
import styles from './questions.module.css';
import { UserInputCard } from './UserInputCard';

const TIRESOME_APPROVALS = 2;

const QuestionCard = memo(function QuestionCard({ question }: { question: Question }) {
  const view = describeQuestion(question);
  const ToolCard = view.kind === 'modelTool' && TOOL_QUESTION_CARDS[question.params.tool ?? ''];
  if (ToolCard) return <ToolCard question={question} />;
  switch (view.kind) {
    case 'form':
      return <FormCard question={question} view={view} />;
    case 'userInput':
      return <UserInputCard question={question} view={view} />;
    case 'takeover':
      return <TakeoverCard question={question} view={view} />;
    case 'qr':
    case 'act':
      return <PictureCard question={question} view={view} />;
    default:
      return <ApprovalCard question={question} view={view} />;
  }
});

function FatigueHint({ threadId }: { threadId: string }) {
  const store = useAssistantStore();
  const asksEveryTime = useAssistant((state) => state.mode === 'ask');
  const approvals = useThread(threadId, (thread) => thread.approvals);
  if (!asksEveryTime || approvals < TIRESOME_APPROVALS) return null;
  return (
    <p className={styles.fatigue}>
      老是问你？这个会话里已经问了 {approvals} 次。
      <Button variant="link" size="small" onClick={() => store.setMode('auto')}>
        改成「帮我批准」
      </Button>
      ，接下来由它自己判断，拿不准的才问你。
    </p>
  );
}

/** The cards of everything that the thread waits for. */
export function Questions({ threadId }: { threadId: string }) {
  const questions = useThread(threadId, (thread) => thread.asks);
  return (
    <>
      {questions.map((question) => (
        <ErrorBoundary key={question.key}>
          <QuestionCard question={question} />
        </ErrorBoundary>
      ))}
      {questions.length > 0 && <FatigueHint threadId={threadId} />}
    </>
  );
}
