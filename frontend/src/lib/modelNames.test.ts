import { expect, test } from 'vitest';
import { effortStops, modelName, shortModelName } from './modelNames';

test.each([
  ['gpt-6.1-sol', 'GPT-6.1 Sol', '6.1 Sol'],
  ['gpt-5-mini-2x', 'GPT-5 Mini 2x', '5 Mini 2x'],
  ['gpt-5.5', 'GPT-5.5', 'GPT-5.5'],
  ['gpt-image-2', 'gpt-image-2', 'gpt-image-2'],
])('%s reads "%s", and "%s" in the pill', (id, long, short) => {
  expect([modelName(id), shortModelName(id)]).toEqual([long, short]);
});

test('an effort that the model does not offer takes its place in the order', () => {
  expect(effortStops(['low', 'high'], 'medium')).toEqual(['low', 'medium', 'high']);
  expect(effortStops(['low', 'high'], 'ultra')).toEqual(['low', 'high', 'ultra']);
});
