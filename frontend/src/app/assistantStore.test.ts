import { expect, test, vi } from 'vitest';
import type { Core } from '../assistant/core';
import { createAssistantBase } from './assistantBase';
import { completeAssistantStore, createAssistantStore, madeFrom } from './assistantStore';

test('a module may read and listen while the store is made, and do the rest once it is whole', () => {
  const core = createAssistantStore();
  const { guarded, whole } = madeFrom(core);
  const heard = vi.fn();
  guarded.on('threadSeen', heard);
  expect(guarded.get().phase).toBe('loading');

  expect(() => guarded.patch({ draft: 'x' })).toThrow("The assistant store's patch was used while");
  expect(() => guarded.emit('threadSeen', 't')).toThrow("store's emit was used while");
  expect(() => (guarded as Core).markRead('t')).toThrow("store's markRead was used while");

  whole();
  guarded.patch({ draft: 'x' });
  guarded.emit('threadSeen', 't');
  expect([core.get().draft, heard.mock.calls]).toEqual(['x', [['t']]]);
});

test('an operation taken before the modules are loaded fails until then, and then calls the real one', () => {
  const { store, complete } = createAssistantBase();
  const markRead = store.markRead;
  expect(() => markRead('t')).toThrow(
    "The assistant store's markRead was called before its modules were loaded",
  );
  expect(store.get().phase).toBe('loading');
  expect(Reflect.get(store, 'then')).toBeUndefined();

  complete(completeAssistantStore);
  const real = vi.spyOn(store, 'markRead');
  markRead('t');
  expect(real).toHaveBeenCalledWith('t');
  expect(store.markRead).toBe(real);
});
