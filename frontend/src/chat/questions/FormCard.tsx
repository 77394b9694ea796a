import { PenLine } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useAssistantStore } from '../../assistant/context';
import {
  formAnswer,
  formFields,
  formFooter,
  initialValues,
  missingFields,
  type FormField,
} from '../../assistant/questions/form';
import { errorText } from '../../lib/errors';
import { useAction } from '../../lib/useAction';
import { Button } from '../../ui/Button';
import { CardText } from '../../ui/Card';
import { Form } from '../../ui/Form';
import { Checkbox, Field, Select, TextInput } from '../../ui/Input';
import { focusableIn } from '../../ui/layers';
import { QuestionFrame, type QuestionProps } from './QuestionFrame';
import styles from './questions.module.css';

interface FieldInputProps {
  field: FormField;
  value: string;
  onChange: (value: string) => void;
}

function FieldInput({ field: { type, label, hint, options, secret }, value, onChange }: FieldInputProps) {
  const [revealed, setRevealed] = useState(false);
  if (type === 'boolean')
    return (
      <Checkbox
        title={hint}
        checked={value === 'true'}
        onChange={(event) => onChange(String(event.target.checked))}
      >
        {label}
      </Checkbox>
    );

  const control = {
    value,
    onChange: (event: { target: { value: string } }) => onChange(event.target.value),
  };
  const textType = secret && !revealed ? 'password' : 'text';
  return (
    <Field label={label} hint={hint}>
      {type === 'enum' ? (
        <Select {...control}>
          {options.map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </Select>
      ) : (
        <span className={styles.withButton}>
          <TextInput aria-label={label} type={type === 'string' ? textType : 'number'} {...control} />
          {secret && <Button onClick={() => setRevealed(!revealed)}>{revealed ? '隐藏' : '显示'}</Button>}
        </span>
      )}
    </Field>
  );
}

export function FormCard({ question, view }: QuestionProps) {
  const store = useAssistantStore();
  const fields = formFields(question.params);
  const [values, setValues] = useState(() => initialValues(fields));
  const [error, setError] = useState('');
  const [submit, submitting] = useAction(
    async () => store.answer(question, await formAnswer(question.params, values)),
    (failure) => setError(errorText(failure)),
  );
  const inputs = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (document.activeElement?.matches('input, textarea, select')) return;
    focusableIn(inputs.current!)[0]?.focus({ preventScroll: true });
  }, []);
  const footer = formFooter(question.params);
  return (
    <Form onSubmit={submit}>
      <QuestionFrame
        question={question}
        view={view}
        icon={PenLine}
        canSubmit={!submitting && missingFields(fields, values).length === 0}
      >
        <div ref={inputs} className={styles.fields}>
          {fields.map((field) => (
            <FieldInput
              key={field.key}
              field={field}
              value={values[field.key] ?? ''}
              onChange={(value) => setValues({ ...values, [field.key]: value })}
            />
          ))}
        </div>
        {error && <CardText danger>{error}</CardText>}
        {footer && <CardText>{footer}</CardText>}
      </QuestionFrame>
    </Form>
  );
}
