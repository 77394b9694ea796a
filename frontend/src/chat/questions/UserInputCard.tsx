import { MessageCircleQuestion } from 'lucide-react';
import { useState } from 'react';
import { useAssistantStore } from '../../assistant/context';
import { userInputAnswer } from '../../assistant/questions/describe';
import { Form } from '../../ui/Form';
import { TextInput } from '../../ui/Input';
import { Options } from './Options';
import { QuestionFrame, type QuestionProps } from './QuestionFrame';

/** Questions of the agent itself, each answered by one option or by a text. */
export function UserInputCard({ question, view }: QuestionProps) {
  const store = useAssistantStore();
  const [answers, setAnswers] = useState<Record<string, string>>({});
  return (
    <Form onSubmit={() => store.answer(question, userInputAnswer(question.params, answers))}>
      <QuestionFrame question={question} view={view} icon={MessageCircleQuestion} canSubmit>
        {question.params.questions?.map(({ id, header, question: text, options: given, isSecret }) => {
          const options = given ?? [];
          const answer = (value = '') => setAnswers({ ...answers, [id]: value });
          return (
            <Options
              key={id}
              header={header}
              question={text}
              options={options}
              picked={[options.findIndex(({ label }) => label === answers[id])]}
              onPick={([index]) => answer(options[index!]?.label)}
            >
              {options.length === 0 && (
                <TextInput
                  aria-label={text}
                  type={isSecret ? 'password' : 'text'}
                  value={answers[id] ?? ''}
                  onChange={(event) => answer(event.target.value)}
                />
              )}
            </Options>
          );
        })}
      </QuestionFrame>
    </Form>
  );
}
