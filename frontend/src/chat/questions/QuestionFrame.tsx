import type { LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import { useAssistantStore } from '../../assistant/context';
import { choose, type QuestionView } from '../../assistant/questions/describe';
import { askMeta } from '../../assistant/questions/elicitation';
import type { Question } from '../../assistant/state';
import { Button } from '../../ui/Button';
import { Card, CardText } from '../../ui/Card';

export interface QuestionProps {
  question: Question;
  view: QuestionView;
}

interface QuestionFrameProps extends QuestionProps {
  icon: LucideIcon;
  aside?: ReactNode;
  /** Given inside a `Form`, which the primary button then submits. */
  canSubmit?: boolean;
  children?: ReactNode;
}

/** What every question's card has: its title, its note and its buttons. */
export function QuestionFrame({ question, view, canSubmit, children, ...card }: QuestionFrameProps) {
  const store = useAssistantStore();
  const buttons = view.choices.toReversed().map((choice) => {
    const primary = choice.tone === 'primary';
    const submits = primary && canSubmit !== undefined;
    return (
      <Button
        key={choice.id}
        type={submits ? 'submit' : 'button'}
        variant={primary ? 'primary' : 'normal'}
        title={choice.hint}
        disabled={submits && !canSubmit}
        onClick={() => choose(store, question, choice)}
      >
        {choice.label}
      </Button>
    );
  });
  return (
    <Card tone="attention" title={view.title} actions={buttons} {...card}>
      {view.note && <CardText title={askMeta(question.params)?.title}>{view.note}</CardText>}
      {children}
    </Card>
  );
}
