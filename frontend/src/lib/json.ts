// Reading values whose shape nobody has promised: a wrong type reads as empty.

export const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

export const asRecord = (value: unknown) => (isRecord(value) ? value : {});

export const asArray = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);

export const asText = (value: unknown) => (typeof value === 'string' ? value : '');

export const asStrings = (value: unknown) => asArray(value).filter((entry) => typeof entry === 'string');

export const asNumber = (value: unknown) => (Number.isFinite(value) ? (value as number) : null);

/** The value when it is one of `choices`, else undefined. */
export const oneOf = <Choice>(choices: readonly Choice[], value: unknown) =>
  choices.find((choice) => choice === value);

/** Undefined when the text is not JSON. */
export function parseJson(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}
