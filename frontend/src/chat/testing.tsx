// Screens on the real store and a scripted agent, for unit tests. They need `@vitest-environment jsdom`.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { ReactNode } from 'react';
import { onTestFinished, vi } from 'vitest';
import { AssistantContext } from '../assistant/context';
import { settled, startAssistant } from '../assistant/testing';
import { loadConversation } from './transcript/Transcript';

class NoObserver {
  observe() {}
  disconnect() {}
}

/**
 * Does something, and lets the store and the screen catch up. The view library draws what changed when
 * an `act` ends, so an answer that a drawing asked for is drawn in another round: rounds follow until
 * the screen stays the same.
 */
export async function doing(action: () => unknown) {
  await act(async () => {
    action();
    await settled();
  });
  for (let round = 0; round < 20; round++) {
    const before = document.body.innerHTML;
    await act(settled);
    if (document.body.innerHTML === before) return;
  }
}

export const button = (name: string | RegExp) => screen.getByRole<HTMLButtonElement>('button', { name });
export const press = (name: string | RegExp) => doing(() => fireEvent.click(button(name)));
/** Types into a text box, which fires `input` as a browser does, or picks an option of a list. */
export const typeInto = (label: string | RegExp, value: string) =>
  doing(() => {
    const box = screen.getByLabelText(label, { selector: 'input, textarea, select' });
    (box instanceof HTMLSelectElement ? fireEvent.change : fireEvent.input)(box, { target: { value } });
  });

export async function showWithAssistant(
  shown: ReactNode,
  ...[commands, replies]: Parameters<typeof startAssistant>
) {
  vi.stubGlobal('ResizeObserver', NoObserver);
  vi.stubGlobal('IntersectionObserver', NoObserver);
  const assistant = await startAssistant(
    { assistant_engine_status: () => ({ complete: true }), ...commands },
    replies,
  );
  // As the workspace does, the assistant opens once what draws a thread is there.
  await loadConversation();
  onTestFinished(cleanup);
  render(<AssistantContext.Provider value={assistant.store}>{shown}</AssistantContext.Provider>);
  await act(settled);
  return assistant;
}
