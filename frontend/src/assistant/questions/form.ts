// A tool server's form: its fields, and the answer that the typed values make.
import { asArray, asRecord, asStrings, asText, oneOf } from '../../lib/json';
import type { ServerRequestParams } from '../protocol';
import { accept, askMeta } from './elicitation';
import { encryptSecret } from './secrets';

const SECRET_LABEL = /密码|(?<!淘)口令|支付码|安全码|\bpin\b|\bcvv\b|\bcvc\b|password|passcode/i;

export interface FormField {
  key: string;
  label: string;
  hint: string;
  type: 'enum' | 'boolean' | 'number' | 'integer' | 'string';
  options: { value: string; label: string }[];
  required: boolean;
  secret: boolean;
}

/** Field key → what its input holds; a yes/no field holds "true" or "false". */
export type FormValues = Record<string, string>;

function optionsOf(property: Record<string, unknown>): FormField['options'] {
  const option = (value: unknown, label: unknown) => ({
    value: String(value),
    label: asText(label) || String(value),
  });
  return Array.isArray(property.enum)
    ? property.enum.map((value, index) => option(value, asArray(property.enumNames)[index]))
    : asArray(property.oneOf).map((choice) => option(asRecord(choice).const, asRecord(choice).title));
}

export function formFields(params: ServerRequestParams): FormField[] {
  const schema = asRecord(params.requestedSchema);
  const secretFields = askMeta(params)?.secretFields ?? [];
  return Object.entries(asRecord(schema.properties)).map(([key, value]) => {
    const property = asRecord(value);
    const label = asText(property.title) || key;
    const plainType = oneOf(['boolean', 'number', 'integer'] as const, property.type) ?? 'string';
    const type = property.enum || property.oneOf ? 'enum' : plainType;
    return {
      key,
      label,
      hint: asText(property.description),
      type,
      options: optionsOf(property),
      required: asStrings(schema.required).includes(key),
      secret: type === 'string' && (secretFields.includes(key) || SECRET_LABEL.test(label)),
    };
  });
}

export const initialValues = (fields: FormField[]): FormValues =>
  Object.fromEntries(
    fields.map(({ key, type, options }) => [key, type === 'boolean' ? 'false' : (options[0]?.value ?? '')]),
  );

export const missingFields = (fields: FormField[], values: FormValues) =>
  fields.filter(({ key, type, required }) => required && type !== 'boolean' && !values[key]?.trim());

/** Undefined leaves the field out. */
async function fieldContent(field: FormField, text: string, publicKey: string | null) {
  if (field.type === 'boolean') return text === 'true';
  if (field.type === 'number' || field.type === 'integer') return text.trim() ? Number(text) : undefined;
  if (field.secret && text && publicKey !== null) return encryptSecret(text, publicKey);
  return text || field.required ? text : undefined;
}

/** The accepting answer. Rejects, with the text to show in the form, when a secret cannot be encrypted. */
export async function formAnswer(params: ServerRequestParams, values: FormValues): Promise<object> {
  const publicKey = askMeta(params)?.key ?? null;
  const content: Record<string, unknown> = {};
  for (const field of formFields(params)) {
    const value = await fieldContent(field, values[field.key] ?? '', publicKey);
    if (value !== undefined) content[field.key] = value;
  }
  return accept(content);
}

/** The line under the form; empty for a tool server that is not one of Zelvik's own. */
export function formFooter(params: ServerRequestParams): string {
  const meta = askMeta(params);
  if (!meta) return '';
  // Without a key the password travels as plain text, and nothing may be promised about it.
  const encrypts = meta.key !== null && formFields(params).some(({ secret }) => secret);
  const check = meta.submit ? '网站或按钮不对就点「不填」。' : '网站不对就点「不填」。';
  return [
    '填好后助手直接填进对应的输入框。',
    encrypts ? '密码只填进去，不会发给 AI。' : '',
    meta.submit && `填完会点页面上的「${meta.submit}」。`,
    meta.place && check,
  ].join('');
}
